/*
 * Passes simulated device events to the current runtime's InputState, which queues them until its
 * next BeginFrame. Calls keep their order in that queue, and each one looks the state up again
 * through Input::State(). Events fed while no runtime is current are dropped, not kept for a later
 * one.
 */
#include "engine/input/InputSimulator.h"

#include "engine/input/Input.h"

namespace engine {

void InputSimulator::PressTouch(int fingerId, const Vector2& position) {
    if (InputState* s = Input::State()) s->PressTouch(fingerId, position);
}
void InputSimulator::MoveTouch(int fingerId, const Vector2& position) {
    if (InputState* s = Input::State()) s->MoveTouch(fingerId, position);
}
void InputSimulator::ReleaseTouch(int fingerId, const Vector2& position) {
    if (InputState* s = Input::State()) s->ReleaseTouch(fingerId, position);
}
// Without a position the touch ends where it last was.
void InputSimulator::ReleaseTouch(int fingerId) {
    if (InputState* s = Input::State()) s->ReleaseTouch(fingerId);
}
void InputSimulator::CancelTouch(int fingerId) {
    if (InputState* s = Input::State()) s->CancelTouch(fingerId);
}
// The arguments swap order on the way: position first here, button first in InputState.
void InputSimulator::PressMouse(const Vector2& position, int button) {
    if (InputState* s = Input::State()) s->PressMouse(button, position);
}
void InputSimulator::MoveMouse(const Vector2& position) {
    if (InputState* s = Input::State()) s->MoveMouse(position);
}
void InputSimulator::ReleaseMouse(const Vector2& position, int button) {
    if (InputState* s = Input::State()) s->ReleaseMouse(button, position);
}
void InputSimulator::ReleaseMouse(int button) {
    if (InputState* s = Input::State()) s->ReleaseMouse(button);
}
void InputSimulator::Scroll(const Vector2& delta) {
    if (InputState* s = Input::State()) s->Scroll(delta);
}
void InputSimulator::PressKey(KeyCode key) {
    if (InputState* s = Input::State()) s->PressKey(key);
}
void InputSimulator::ReleaseKey(KeyCode key) {
    if (InputState* s = Input::State()) s->ReleaseKey(key);
}
// Both events are queued together; the split over two frames comes from InputState::Apply, which
// holds back a release while the key is in its just-pressed set. If the key was already held, the
// press is ignored and the release takes effect in the next frame.
void InputSimulator::TapKey(KeyCode key) {
    if (InputState* s = Input::State()) {
        s->PressKey(key);
        s->ReleaseKey(key);
    }
}
void InputSimulator::TypeText(const std::string& utf8) {
    if (InputState* s = Input::State()) s->TypeText(utf8);
}

} // namespace engine
