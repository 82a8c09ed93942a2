/*
 * Looks the input field up once in Start and clears its text on selection; without a field,
 * selecting does nothing.
 */
#include "shell/widgets/FocusInputFields.h"

#include "engine/scene/SceneObject.h"

void FocusInputFields::Start() {
    inputField = engine::Ref<engine::InputField>(gameObject()->GetComponent<engine::InputField>());
}

void FocusInputFields::OnSelect(engine::BaseEventData&) {
    if (engine::InputField* field = inputField.Get()) field->SetText("");
}
