/*
 * Sends left clicks and submits through Press, which raises onClick only while the button is
 * active and interactable; clicks with other buttons are ignored.
 */
#include "engine/ui/Button.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/ui/EventListenersBind.h"

namespace engine {

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

void Button::Bind(lua::ClassBuilder<Button>& c) {
    c.Base<Selectable>();
    ListenersProperty(c, "onClick", &Button::onClick);
}

} // namespace engine
