#pragma once
// Swaps two objects with the toggle on its own object: on shows Menu and hides Panel, off the reverse. The
// toggle's state at start is not applied.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

class SwitchPanels : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Menu;
    engine::Ref<engine::SceneObject> Panel;

    void Awake() override;
    void OnToggleClick(bool isActive);

    template <class V>
    void VisitFields(V& v) {
        v("Menu", Menu);
        v("Panel", Panel);
    }
};
