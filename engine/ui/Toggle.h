/*
 * Declares the toggle around one private Set that both public setters share; they differ in
 * whether listeners are called.
 */
#pragma once
// An on/off control: clicking flips isOn (a group may keep it on) and raises onValueChanged; the graphic
// (a check mark) shows while it is on.
#include "engine/lua/BindFwd.h"
#include "engine/runtime/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    static void Bind(engine::lua::ClassBuilder<Toggle>& c);
    enum class ToggleTransition { None = 0, Fade = 1 };

    bool isOn() const { return m_isOn; }
    // Setting the current value again does nothing, so listeners are not called for it.
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    Event<bool> onValueChanged;
    Ref<Graphic> graphic;
    ToggleTransition toggleTransition = ToggleTransition::Fade;

    ToggleGroup* group() const { return m_group.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    template <class V>
    void VisitFields(V& v) {
        Selectable::VisitFields(v);
        // The visitor gets the member itself, so a value written here bypasses Set: no group
        // check, fade or callback. OnEnable later brings the group and graphic in line.
        v("isOn", m_isOn);
        v("graphic", graphic);
        v("toggleTransition", toggleTransition);
        v("group", m_group);
    }

private:
    void Set(bool value, bool sendCallback);
    void InternalToggle();
    void PlayEffect(bool instant);

    bool m_isOn = true;
    // A Ref rather than a raw pointer; each use takes Get() and checks it for null first.
    Ref<ToggleGroup> m_group;
};

} // namespace engine
