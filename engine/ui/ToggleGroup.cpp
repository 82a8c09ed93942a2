/*
 * Keeps the list of member toggles and enforces the rule about how many are on. A toggle that
 * turns on calls NotifyToggleOn, which turns the rest off through their own setters; those setters
 * call back into AnyTogglesOn and allowSwitchOff here. Registration order matters, because the
 * first entry wins whenever the group has to choose.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>
#include <optional>

#include "engine/lua/ClassBuilder.h"
#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    // Registering twice keeps one entry, since both SetGroup and OnEnable may add the same toggle.
    for (auto& t : m_toggles)
        if (t.Get() == toggle) return;
    m_toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // Also prunes references whose toggle is gone.
    std::erase_if(m_toggles, [toggle](const Ref<Toggle>& t) { return !t || t.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // Iterates a copy, because listeners run by SetIsOn may register or unregister toggles and so
    // invalidate iterators into m_toggles.
    auto toggles = m_toggles;
    for (auto& t : toggles) {
        Toggle* p = t.Get();
        if (!p || p == toggle) continue;
        if (sendCallback)
            p->SetIsOn(false);
        else
            p->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    for (auto& t : m_toggles)
        if (Toggle* p = t.Get(); p && p->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& t : m_toggles)
        if (Toggle* p = t.Get(); p && p->isOn()) out.push_back(p);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto active = ActiveToggles();
    return active.empty() ? nullptr : active.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    // Without this, the last lit toggle would find none on and switch itself back on in Set. The
    // old value returns after the loop.
    allowSwitchOff = true;
    auto toggles = m_toggles;
    for (auto& t : toggles)
        if (Toggle* p = t.Get()) {
            if (sendCallback)
                p->SetIsOn(false);
            else
                p->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    // Dead references go first, so that front() below is a live toggle.
    std::erase_if(m_toggles, [](const Ref<Toggle>& t) { return !t; });
    if (!allowSwitchOff && !AnyTogglesOn() && !m_toggles.empty()) {
        m_toggles.front()->SetIsOn(true);
        NotifyToggleOn(m_toggles.front().Get());
    }
    auto active = ActiveToggles();
    if (active.size() > 1) {
        // With toggles 2 and 4 of the list on, 2 stays on and 4 is turned off.
        Toggle* first = GetFirstActiveToggle();
        for (Toggle* t : active)
            if (t != first) t->SetIsOn(false);
    }
}

void ToggleGroup::Bind(lua::ClassBuilder<ToggleGroup>& c) {
    c.Base<UIBehaviour>();
    c.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    c.Method("RegisterToggle", &ToggleGroup::RegisterToggle);
    c.Method("UnregisterToggle", &ToggleGroup::UnregisterToggle);
    c.Method("NotifyToggleOn", [](ToggleGroup& g, Toggle* toggle, std::optional<bool> sendCallback) {
        // Scripts may leave the flag out, which then means true, as in the C++ default.
        g.NotifyToggleOn(toggle, sendCallback.value_or(true));
    });
    c.Method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn);
    c.Method("ActiveToggles", &ToggleGroup::ActiveToggles);
    c.Method("GetFirstActiveToggle", &ToggleGroup::GetFirstActiveToggle);
    c.Method("SetAllTogglesOff", [](ToggleGroup& g, std::optional<bool> sendCallback) {
        g.SetAllTogglesOff(sendCallback.value_or(true));
    });
    c.Method("EnsureValidState", &ToggleGroup::EnsureValidState);
}

} // namespace engine
