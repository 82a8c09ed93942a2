/*
 * Turns queued device events into a per-frame picture of touches, mouse, keys and text. The
 * feeding methods only append a Pending under a lock; BeginFrame, hooked into the runtime's
 * EarlyUpdate, clears the one-frame data, takes the queue and runs each event through Apply. An
 * event that would hide an earlier transition is refused and put back for the next frame, along
 * with later ones of the same pointer. Everything except the queue is accessed without a lock, so
 * it belongs to the main thread.
 */
#include "engine/input/InputState.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"

namespace engine {

namespace {
// Frame-start work runs before everything else that reads input in the same phase.
constexpr int INPUT_HOOK_ORDER = -1000;
// Negative, so they stay apart from the keys PointerKey builds for fingers and keyboard keys with
// ids from 0 up.
constexpr long long MOUSE_KEY = -1;
constexpr long long NO_KEY = -2;
} // namespace

// The hook's lambda captures this, so it must be removed before the object goes away. The runtime
// must still be alive at this point.
InputState::~InputState() {
    if (m_runtime && m_hookId) m_runtime->RemoveFrameHook(m_hookId);
}

// The first runtime wins: a later call with a different one changes nothing.
void InputState::Attach(Runtime& runtime) {
    if (m_runtime) return;
    m_runtime = &runtime;
    m_hookId = runtime.AddFrameHook(FramePhase::EarlyUpdate, [this] { BeginFrame(m_runtime->RealTime()); },
                                    INPUT_HOOK_ORDER);
}

void InputState::Queue(Pending e) {
    std::lock_guard lock(m_queueLock);
    m_queue.push_back(std::move(e));
}

void InputState::PressTouch(int fingerId, const Vector2& position) { Queue({Kind::TouchPress, fingerId, position, {}}); }
void InputState::MoveTouch(int fingerId, const Vector2& position) { Queue({Kind::TouchMove, fingerId, position, {}}); }
void InputState::ReleaseTouch(int fingerId, const Vector2& position) {
    Queue({Kind::TouchRelease, fingerId, position, {}});
}
// An empty position tells Apply to leave the touch where it last was.
void InputState::ReleaseTouch(int fingerId) { Queue({Kind::TouchRelease, fingerId, std::nullopt, {}}); }
void InputState::CancelTouch(int fingerId) { Queue({Kind::TouchCancel, fingerId, std::nullopt, {}}); }
void InputState::PressMouse(int button, const Vector2& position) {
    Queue({Kind::MousePress, button, position, {}});
}
void InputState::ReleaseMouse(int button) { Queue({Kind::MouseRelease, button, std::nullopt, {}}); }
void InputState::ReleaseMouse(int button, const Vector2& position) {
    Queue({Kind::MouseRelease, button, position, {}});
}
void InputState::MoveMouse(const Vector2& position) { Queue({Kind::MouseMove, 0, position, {}}); }
// The position field carries the wheel delta here, not a place on the screen.
void InputState::Scroll(const Vector2& delta) { Queue({Kind::Scroll, 0, delta, {}}); }
void InputState::PressKey(KeyCode key) { Queue({Kind::KeyDown, static_cast<int>(key), std::nullopt, {}}); }
void InputState::ReleaseKey(KeyCode key) { Queue({Kind::KeyUp, static_cast<int>(key), std::nullopt, {}}); }
void InputState::TypeText(const std::string& utf8) { Queue({Kind::Text, 0, std::nullopt, utf8}); }

// Finger 3 maps to 1000003 and key code 27 to 2000027, so equal ids of different devices don't
// block each other. All mouse events share one key whatever the button, which keeps moves and
// clicks in order. Scroll and text get NO_KEY and never wait.
long long InputState::PointerKey(const Pending& e) {
    switch (e.kind) {
        case Kind::TouchPress:
        case Kind::TouchMove:
        case Kind::TouchRelease:
        case Kind::TouchCancel: return 1000000LL + e.id;
        case Kind::MousePress:
        case Kind::MouseRelease:
        case Kind::MouseMove: return MOUSE_KEY;
        case Kind::KeyDown:
        case Kind::KeyUp: return 2000000LL + e.id;
        default: return NO_KEY;
    }
}

// The pointer leads into m_touches, so it is valid only until that vector grows or shrinks.
Touch* InputState::FindTouch(int fingerId) {
    for (auto& t : m_touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool InputState::GetMouseButton(int button) const {
    return button >= 0 && button < MOUSE_BUTTONS && m_mouseHeld[button];
}
bool InputState::GetMouseButtonDown(int button) const {
    return button >= 0 && button < MOUSE_BUTTONS && m_mouseDown[button];
}
bool InputState::GetMouseButtonUp(int button) const {
    return button >= 0 && button < MOUSE_BUTTONS && m_mouseUp[button];
}
// Mouse buttons count as keys here, and so does a finger that is simulating the left button.
bool InputState::anyKey() const {
    return !m_keysHeld.empty() || std::any_of(m_mouseHeld.begin(), m_mouseHeld.end(), [](bool b) { return b; });
}
bool InputState::anyKeyDown() const {
    return !m_keysDown.empty() || std::any_of(m_mouseDown.begin(), m_mouseDown.end(), [](bool b) { return b; });
}

// Held touches, buttons and keys vanish without an Ended phase or an "up" frame. The mouse
// position, the last tap and the public settings are kept.
void InputState::ResetInputAxes() {
    {
        std::lock_guard lock(m_queueLock);
        m_queue.clear();
    }
    m_touches.clear();
    m_beganThisFrame.clear();
    m_mouseFinger = -1;
    m_mouseHeld = {};
    m_mouseDown = {};
    m_mouseUp = {};
    m_keysHeld.clear();
    m_keysDown.clear();
    m_keysUp.clear();
    m_scrollDelta = Vector2();
    m_inputString.clear();
}

// The order matters: last frame's transitions are cleared first, then queued events are applied,
// so whatever Apply sets stays visible until the next call.
void InputState::BeginFrame(double now) {
    // What was true only for the last frame ends now.
    std::erase_if(m_touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // Touches still down start as Stationary; a move applied below turns them into Moved.
    for (auto& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2();
    }
    m_beganThisFrame.clear();
    m_mouseDown = {};
    m_mouseUp = {};
    m_mouseChangedThisFrame = false;
    m_scrollDelta = Vector2();
    m_keysDown.clear();
    m_keysUp.clear();
    m_inputString.clear();

    std::vector<Pending> events;
    {
        std::lock_guard lock(m_queueLock);
        // Swapping keeps the lock short. Events fed by other threads from here on land in the
        // emptied queue and wait for the next frame.
        events.swap(m_queue);
    }
    std::vector<Pending> later;
    // Once one event of a pointer is deferred, its later ones must follow, or they would overtake
    // it. Press, move and release of one finger fed together give Began in this frame; the move
    // and release wait, and both apply in the next, which ends the touch.
    std::set<long long> blocked;
    for (auto& e : events) {
        long long key = PointerKey(e);
        if (key != NO_KEY && blocked.count(key)) {
            later.push_back(std::move(e));
            continue;
        }
        if (!Apply(e, now)) {
            blocked.insert(key);
            later.push_back(std::move(e));
        }
    }
    if (!later.empty()) {
        std::lock_guard lock(m_queueLock);
        // Deferred events are older than anything queued meanwhile, so they go to the front.
        m_queue.insert(m_queue.begin(), std::make_move_iterator(later.begin()), std::make_move_iterator(later.end()));
    }
}

// True means the event is finished with, which includes events that are ignored. Returning false
// for an event that can never apply would requeue it every frame.
bool InputState::Apply(const Pending& e, double now) {
    auto beganNow = [this](int finger) {
        return std::find(m_beganThisFrame.begin(), m_beganThisFrame.end(), finger) != m_beganThisFrame.end();
    };
    switch (e.kind) {
        case Kind::TouchPress: {
            if (Touch* t = FindTouch(e.id)) {
                // The same finger again: while it is down that is a move; once it ended, it waits a frame.
                if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
                // If the finger began in this very frame the move is refused too, and the original
                // press is what gets queued again.
                return Apply({Kind::TouchMove, e.id, e.position, {}}, now);
            }
            // No touch is stored, so later moves and releases of this finger find nothing and are
            // dropped as well.
            if (!multiTouchEnabled && !m_touches.empty()) return true; // ignored, as a single-touch device does
            Touch t;
            t.fingerId = e.id;
            t.position = t.rawPosition = *e.position;
            t.phase = TouchPhase::Began;
            bool nearLast = Vector2::Distance(*e.position, m_lastTapPosition) <= MULTI_TAP_PIXELS;
            // Time runs from the last release to this press. After a single tap released at 10.0
            // s, a press at 10.3 s and 10 pixels away gets tapCount 2; at 10.6 s it gets 1.
            t.tapCount = (now - m_lastTapTime <= MULTI_TAP_SECONDS && nearLast) ? m_lastTapCount + 1 : 1;
            m_touches.push_back(t);
            m_beganThisFrame.push_back(e.id);
            // Only one finger drives the mouse at a time, and none takes over while the left
            // button is already held. m_mousePresent stays untouched, since no real mouse was fed.
            if (simulateMouseWithTouches && m_mouseFinger < 0 && !m_mouseHeld[0]) {
                m_mouseFinger = e.id;
                m_mousePosition = *e.position;
                m_mouseHeld[0] = true;
                m_mouseDown[0] = true;
                m_mouseChangedThisFrame = true;
            }
            return true;
        }
        case Kind::TouchMove: {
            Touch* t = FindTouch(e.id);
            if (!t) return true;
            if (beganNow(e.id) || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
            if (*e.position == t->position) return true;
            // Several moves in one frame add up: from x 10 to 14 to 20 gives 4 + 6 = 10.
            t->deltaPosition += *e.position - t->position;
            t->position = *e.position;
            t->phase = TouchPhase::Moved;
            if (m_mouseFinger == e.id) m_mousePosition = t->position;
            return true;
        }
        case Kind::TouchRelease:
        case Kind::TouchCancel: {
            Touch* t = FindTouch(e.id);
            if (!t) return true;
            if (beganNow(e.id) || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
            if (e.position) {
                t->deltaPosition += *e.position - t->position;
                t->position = *e.position;
            }
            t->phase = e.kind == Kind::TouchRelease ? TouchPhase::Ended : TouchPhase::Canceled;
            // Only a real release counts as a tap; a cancelled touch leaves the multi-tap data
            // alone.
            if (e.kind == Kind::TouchRelease) {
                m_lastTapPosition = t->position;
                m_lastTapTime = now;
                m_lastTapCount = t->tapCount;
            }
            // The simulated button goes up on a cancel too; otherwise it would stay held with no
            // finger driving it.
            if (m_mouseFinger == e.id) {
                m_mouseFinger = -1;
                m_mousePosition = t->position;
                m_mouseHeld[0] = false;
                m_mouseUp[0] = true;
                m_mouseChangedThisFrame = true;
            }
            return true;
        }
        case Kind::MousePress: {
            if (e.id < 0 || e.id >= MOUSE_BUTTONS) return true;
            // One button change per frame, for all buttons together: a right press fed right after
            // a left press shows a frame later.
            if (m_mouseChangedThisFrame) return false;
            m_mousePresent = true;
            if (e.position) m_mousePosition = *e.position;
            // Pressing a held button again only updates the position, with no second "down".
            if (m_mouseHeld[e.id]) return true;
            m_mouseHeld[e.id] = true;
            m_mouseDown[e.id] = true;
            m_mouseChangedThisFrame = true;
            return true;
        }
        case Kind::MouseRelease: {
            if (e.id < 0 || e.id >= MOUSE_BUTTONS) return true;
            if (m_mouseChangedThisFrame) return false;
            m_mousePresent = true;
            if (e.position) m_mousePosition = *e.position;
            if (!m_mouseHeld[e.id]) return true;
            m_mouseHeld[e.id] = false;
            m_mouseUp[e.id] = true;
            m_mouseChangedThisFrame = true;
            return true;
        }
        case Kind::MouseMove:
            // A move after a click waits, so the frame of the click keeps the click's position. A
            // move before it applies in the same frame.
            if (m_mouseChangedThisFrame) return false;
            m_mousePresent = true;
            m_mousePosition = *e.position;
            return true;
        case Kind::Scroll:
            m_scrollDelta += *e.position;
            return true;
        case Kind::KeyDown: {
            auto key = static_cast<KeyCode>(e.id);
            // Repeated presses of a held key are ignored, so GetKeyDown is true for one frame
            // only.
            if (m_keysHeld.count(key)) return true;
            // Down, up, down fed together takes three frames, one transition in each.
            if (m_keysUp.count(key)) return false;
            m_keysHeld.insert(key);
            m_keysDown.insert(key);
            return true;
        }
        case Kind::KeyUp: {
            auto key = static_cast<KeyCode>(e.id);
            if (!m_keysHeld.count(key)) return true;
            if (m_keysDown.count(key)) return false;
            m_keysHeld.erase(key);
            m_keysUp.insert(key);
            return true;
        }
        case Kind::Text:
            // Text from several events in one frame is joined in the order it was fed.
            m_inputString += e.text;
            return true;
    }
    return true;
}

} // namespace engine
