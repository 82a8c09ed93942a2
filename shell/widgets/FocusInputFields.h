#pragma once
// Empties the object's text input field whenever it is selected.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/InputField.h"

class FocusInputFields : public engine::Component, public engine::ISelectHandler {
public:
    engine::Ref<engine::InputField> inputField;

    void Start() override;
    void OnSelect(engine::BaseEventData& eventData) override;
};
