#pragma once
// A receiver of press, drag, click and double-click calls from a host that delivers them by those names: it
// records pixel positions of the first touch (of the mouse when no finger is down) and raises its own events
// with itself as sender. Nothing in the system calls its press and drag operations.
#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"

class UiEventDelegate : public engine::Component {
public:
    using EventParams = engine::Event<UiEventDelegate* /*sender*/>;

    EventParams OnTouchBegin;
    EventParams OnTouchEnd;
    EventParams OnMoving;
    EventParams OnDoubleTouch;
    EventParams OnSingleClick;
    engine::Vector2 PixelTouchBeginPos;
    engine::Vector2 PixelLastTouchPos;
    engine::Vector2 PixelOffsetPos;
    engine::Vector2 PixelTotalOffsetPos;

    // Pressed: the touch begins here. Released: the offsets are brought up to date and the touch ends.
    void OnPress(bool isPressed);
    // The offsets are brought up to date; the delta given is not used.
    void OnDrag(engine::Vector2 delta);
    void OnClick();
    void OnDoubleClick();
    // Does nothing.
    void RemoveEventFocus() {}

    static void Bind(engine::lua::ClassBuilder<UiEventDelegate>& c);

private:
    void UpdateOffsets();
};
