/*
 * Listens to the toggle from Awake on and gives the two objects opposite active states; if one is
 * unset, the other is still switched.
 */
#include "toolkit/screen/SwitchPanels.h"

#include "engine/runtime/Log.h"
#include "engine/ui/Toggle.h"

void SwitchPanels::Awake() {
    engine::Toggle* toggle = GetComponent<engine::Toggle>();
    if (!toggle) {
        engine::Log::Error("SwitchPanels: " + gameObject()->name + " has no toggle", gameObject());
        return;
    }
    // The listener holds a Ref instead of a bare this, so a toggle that outlives the component
    // finds nothing to call.
    engine::Ref<SwitchPanels> self(this);
    toggle->onValueChanged.Add([self](bool isOn) {
        if (SwitchPanels* s = self.Get()) s->OnToggleClick(isOn);
    });
}

void SwitchPanels::OnToggleClick(bool isActive) {
    if (engine::SceneObject* menu = Menu.Get()) menu->SetActive(isActive);
    if (engine::SceneObject* panel = Panel.Get()) panel->SetActive(!isActive);
}
