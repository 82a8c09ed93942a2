/*
 * Carries out a toggle's state changes and keeps them in step with its group and its check
 * graphic. Clicks and submits go through InternalToggle into Set, which stores the value, lets an
 * active group correct it, then fades the graphic and calls listeners. Enabling and disabling join
 * and leave the group's list, so a disabled toggle takes no part in it.
 */
#include "engine/ui/Toggle.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/ui/EventListenersBind.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = m_group.Get()) old->UnregisterToggle(this);
    m_group = Ref<ToggleGroup>(group);
    // Registering comes before notifying, so the group can already find this lit toggle when the
    // others ask whether any is on.
    if (group && IsActive()) {
        group->RegisterToggle(this);
        if (m_isOn) group->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool value, bool sendCallback) {
    if (m_isOn == value) return;
    // Stored before the group is asked, so AnyTogglesOn sees the new value. Switching off the last
    // lit toggle without allowSwitchOff thus finds none on, and the value goes back to true.
    m_isOn = value;
    ToggleGroup* g = m_group.Get();
    if (g && g->isActiveAndEnabled() && IsActive()) {
        if (m_isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            m_isOn = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (sendCallback) onValueChanged.Invoke(m_isOn);
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* g = graphic.Get()) g->CrossFadeAlpha(m_isOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle() {
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!m_isOn);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = m_group.Get()) {
        g->RegisterToggle(this);
        if (m_isOn && g->isActiveAndEnabled()) g->NotifyToggleOn(this, false);
    }
    PlayEffect(true);
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = m_group.Get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::Start() { PlayEffect(true); }

void Toggle::Bind(lua::ClassBuilder<Toggle>& c) {
    c.Base<Selectable>();
    c.Enum<ToggleTransition>("ToggleTransition", {{"None", ToggleTransition::None}, {"Fade", ToggleTransition::Fade}});
    c.Property("isOn", &Toggle::isOn, &Toggle::SetIsOn);
    c.Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
    c.Property("group", &Toggle::group, &Toggle::SetGroup);
    c.Field("graphic", &Toggle::graphic);
    c.Field("toggleTransition", &Toggle::toggleTransition);
    ListenersProperty(c, "onValueChanged", &Toggle::onValueChanged);
}

} // namespace engine
