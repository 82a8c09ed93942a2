/*
 * Forwards static input queries to the InputState that the current Runtime holds as a service.
 * State() looks that object up afresh on every call, so nothing is cached here and a change of
 * current runtime shows at once. Without a runtime, queries return zero, false or empty values and
 * setters drop their value; GetTouch throws instead.
 */
#include "engine/input/Input.h"

#include <stdexcept>

#include "engine/runtime/Runtime.h"

namespace engine {

// Attaching on every call costs little, because Attach returns at once when already hooked.
// Feeding through InputSimulator also comes through here, so the frame hook exists before the
// first event is queued.
InputState* Input::State() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    InputState& s = rt->Service<InputState>();
    s.Attach(*rt);
    return &s;
}

int Input::touchCount() {
    InputState* s = State();
    return s ? s->touchCount() : 0;
}

Touch Input::GetTouch(int index) {
    InputState* s = State();
    // A missing runtime counts as zero touches, so every index is out of range then. The negative
    // check must come before the cast to size_t below.
    if (!s || index < 0 || index >= s->touchCount())
        throw std::out_of_range("Input::GetTouch: index " + std::to_string(index) + " is out of bounds (" +
                                std::to_string(s ? s->touchCount() : 0) + " touches)");
    return s->touches()[static_cast<size_t>(index)];
}

bool Input::touchSupported() {
    InputState* s = State();
    return s ? s->touchSupported : false;
}
void Input::SetTouchSupported(bool value) {
    if (InputState* s = State()) s->touchSupported = value;
}
bool Input::multiTouchEnabled() {
    InputState* s = State();
    return s ? s->multiTouchEnabled : false;
}
void Input::SetMultiTouchEnabled(bool value) {
    if (InputState* s = State()) s->multiTouchEnabled = value;
}
bool Input::simulateMouseWithTouches() {
    InputState* s = State();
    return s ? s->simulateMouseWithTouches : false;
}
void Input::SetSimulateMouseWithTouches(bool value) {
    if (InputState* s = State()) s->simulateMouseWithTouches = value;
}

bool Input::mousePresent() {
    InputState* s = State();
    return s && s->mousePresent();
}
Vector3 Input::mousePosition() {
    InputState* s = State();
    return s ? Vector3(s->mousePosition()) : Vector3();
}
bool Input::GetMouseButton(int button) {
    InputState* s = State();
    return s && s->GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    InputState* s = State();
    return s && s->GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    InputState* s = State();
    return s && s->GetMouseButtonUp(button);
}
Vector2 Input::mouseScrollDelta() {
    InputState* s = State();
    return s ? s->mouseScrollDelta() : Vector2();
}

bool Input::GetKey(KeyCode key) {
    InputState* s = State();
    return s && s->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    InputState* s = State();
    return s && s->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    InputState* s = State();
    return s && s->GetKeyUp(key);
}
bool Input::anyKey() {
    InputState* s = State();
    return s && s->anyKey();
}
bool Input::anyKeyDown() {
    InputState* s = State();
    return s && s->anyKeyDown();
}
std::string Input::inputString() {
    InputState* s = State();
    return s ? s->inputString() : std::string();
}
// Acts at once rather than through the queue, so queries later in the same frame already see the
// cleared state.
void Input::ResetInputAxes() {
    if (InputState* s = State()) s->ResetInputAxes();
}

} // namespace engine
