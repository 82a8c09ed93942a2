/*
 * Turns press, drag and click calls into events that carry the component itself as sender, so
 * listeners read the pixel fields from it. A press stores the start position, and each drag or
 * release then measures from the stored positions. The fields are therefore brought up to date
 * before the event is raised.
 */
#include "toolkit/touch/UiEventDelegate.h"

#include "engine/input/Input.h"
#include "engine/lua/ClassBuilder.h"

namespace {
// The first finger's position and its movement since the last frame; with no finger down, the mouse and its
// movement since the position recorded last.
struct Pointer {
    engine::Vector2 position;
    engine::Vector2 movement;
};

Pointer FirstPointer(engine::Vector2 lastRecorded) {
    if (engine::Input::touchCount() > 0) {
        engine::Touch touch = engine::Input::GetTouch(0);
        return {touch.position, touch.deltaPosition};
    }
    engine::Vector3 mouse = engine::Input::mousePosition();
    engine::Vector2 position(mouse.x, mouse.y);
    // The mouse movement is worked out from the stored position: last recorded (100, 50) and mouse
    // now at (104, 47) give (4, -3).
    return {position, position - lastRecorded};
}
} // namespace

void UiEventDelegate::OnPress(bool isPressed) {
    if (isPressed) {
        // Only the position is used here. Setting both fields to it makes the first mouse movement
        // after the press count from the press point.
        PixelTouchBeginPos = PixelLastTouchPos = FirstPointer(PixelLastTouchPos).position;
        OnTouchBegin.Invoke(this);
        return;
    }
    // The release may come at a new position, so the offsets are refreshed before listeners of
    // OnTouchEnd read them.
    UpdateOffsets();
    OnTouchEnd.Invoke(this);
}

void UiEventDelegate::OnDrag(engine::Vector2) {
    UpdateOffsets();
    OnMoving.Invoke(this);
}

void UiEventDelegate::UpdateOffsets() {
    // The pointer has to be read before PixelLastTouchPos is overwritten below; in the other order
    // the mouse movement would come out as zero.
    Pointer p = FirstPointer(PixelLastTouchPos);
    PixelOffsetPos = p.movement;
    PixelLastTouchPos = p.position;
    PixelTotalOffsetPos = p.position - PixelTouchBeginPos;
}

void UiEventDelegate::OnClick() { OnSingleClick.Invoke(this); }
void UiEventDelegate::OnDoubleClick() { OnDoubleTouch.Invoke(this); }

void UiEventDelegate::Bind(engine::lua::ClassBuilder<UiEventDelegate>& c) {
    c.Base<engine::Component>();
    c.Event("OnTouchBegin", &UiEventDelegate::OnTouchBegin);
    c.Event("OnTouchEnd", &UiEventDelegate::OnTouchEnd);
    c.Event("OnMoving", &UiEventDelegate::OnMoving);
    c.Event("OnDoubleTouch", &UiEventDelegate::OnDoubleTouch);
    c.Event("OnSingleClick", &UiEventDelegate::OnSingleClick);
    c.Field("PixelTouchBeginPos", &UiEventDelegate::PixelTouchBeginPos);
    c.Field("PixelLastTouchPos", &UiEventDelegate::PixelLastTouchPos);
    c.Field("PixelOffsetPos", &UiEventDelegate::PixelOffsetPos);
    c.Field("PixelTotalOffsetPos", &UiEventDelegate::PixelTotalOffsetPos);
    c.Method("OnPress", &UiEventDelegate::OnPress);
    c.Method("OnDrag", &UiEventDelegate::OnDrag);
    c.Method("OnClick", &UiEventDelegate::OnClick);
    c.Method("OnDoubleClick", &UiEventDelegate::OnDoubleClick);
    c.Method("RemoveEventFocus", &UiEventDelegate::RemoveEventFocus);
}
