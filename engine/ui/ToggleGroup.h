#pragma once
// Keeps at most one of its toggles on; with allowSwitchOff false, exactly one once any is on.
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Toggle;

class ToggleGroup : public UIBehaviour {
public:
    static void Bind(engine::lua::ClassBuilder<ToggleGroup>& c);
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Turns every other toggle off.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Without switch-off, a group with toggles but none on turns its first one on.
    void EnsureValidState();

    void Start() override { EnsureValidState(); }
    void OnEnable() override { EnsureValidState(); }

    template <class V>
    void VisitFields(V& v) {
        v("allowSwitchOff", allowSwitchOff);
    }

private:
    std::vector<Ref<Toggle>> m_toggles;
};

} // namespace engine
