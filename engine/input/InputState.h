#pragma once
// The input of one runtime: touches, mouse, keys and typed text as seen during the current frame.
//
// Feeding (by the runner or by tests) only queues events; the queue is applied at the start of the next
// frame, before anything reads it. A finger that went down is seen in phase Began during exactly one frame,
// then Moved or Stationary, then Ended or Canceled during one frame before it disappears. Events that would
// hide an earlier one of the same pointer within one frame (a release in the frame of the press, a move right
// after a press) wait for the following frame, so every transition is seen.
#include <array>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"

namespace engine {

class Runtime;

class InputState {
public:
    static constexpr int MOUSE_BUTTONS = 3;
    // Taps closer than this in time and space count as one multi-tap.
    static constexpr double MULTI_TAP_SECONDS = 0.5;
    static constexpr float MULTI_TAP_PIXELS = 40.0f;

    InputState() = default;
    ~InputState();
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    // Hooks the frame start of the runtime once; later calls do nothing.
    void Attach(Runtime& runtime);

    // Feeding; safe from any thread.
    void PressTouch(int fingerId, const Vector2& position);
    void MoveTouch(int fingerId, const Vector2& position);
    void ReleaseTouch(int fingerId, const Vector2& position);
    void ReleaseTouch(int fingerId);
    void CancelTouch(int fingerId);
    void PressMouse(int button, const Vector2& position);
    void ReleaseMouse(int button);
    void ReleaseMouse(int button, const Vector2& position);
    void MoveMouse(const Vector2& position);
    void Scroll(const Vector2& delta);
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void TypeText(const std::string& utf8);

    // Applies the queued events; the runtime calls it at the start of every frame.
    void BeginFrame(double realTime);

    // The current frame, main thread only.
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    const std::vector<Touch>& touches() const { return m_touches; }
    Vector2 mousePosition() const { return m_mousePosition; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vector2 mouseScrollDelta() const { return m_scrollDelta; }
    bool GetKey(KeyCode key) const { return m_keysHeld.count(key) > 0; }
    bool GetKeyDown(KeyCode key) const { return m_keysDown.count(key) > 0; }
    bool GetKeyUp(KeyCode key) const { return m_keysUp.count(key) > 0; }
    bool anyKey() const;
    bool anyKeyDown() const;
    const std::string& inputString() const { return m_inputString; }

    bool touchSupported = true;
    bool multiTouchEnabled = true;
    // The first finger also drives the mouse position and the left button.
    bool simulateMouseWithTouches = true;
    // True once a real mouse was fed; touch-only devices report no mouse.
    bool mousePresent() const { return m_mousePresent; }
    void SetMousePresent(bool present) { m_mousePresent = present; }

    // Drops everything held and queued (focus loss).
    void ResetInputAxes();

private:
    enum class Kind { TouchPress, TouchMove, TouchRelease, TouchCancel, MousePress, MouseRelease, MouseMove, Scroll, KeyDown, KeyUp, Text };
    struct Pending {
        Kind kind;
        int id = 0; // finger, button or key
        std::optional<Vector2> position;
        std::string text;
    };
    // Which pointer an event belongs to, so that deferring one event defers the later ones of that pointer.
    static long long PointerKey(const Pending& e);
    // False when the event has to wait for the next frame.
    bool Apply(const Pending& e, double now);
    Touch* FindTouch(int fingerId);
    void Queue(Pending e);

    std::mutex m_queueLock;
    std::vector<Pending> m_queue;

    std::vector<Touch> m_touches;
    std::vector<int> m_beganThisFrame;
    int m_mouseFinger = -1; // finger simulating the mouse, -1 for none
    Vector2 m_lastTapPosition;
    double m_lastTapTime = -1e9;
    int m_lastTapCount = 0;

    Vector2 m_mousePosition;
    std::array<bool, MOUSE_BUTTONS> m_mouseHeld{};
    std::array<bool, MOUSE_BUTTONS> m_mouseDown{};
    std::array<bool, MOUSE_BUTTONS> m_mouseUp{};
    bool m_mouseChangedThisFrame = false;
    bool m_mousePresent = false;
    Vector2 m_scrollDelta;

    std::set<KeyCode> m_keysHeld, m_keysDown, m_keysUp;
    std::string m_inputString;

    Runtime* m_runtime = nullptr;
    int m_hookId = 0;
};

} // namespace engine
