#pragma once
// A piece of behaviour or data attached to a scene object, with the engine's life-cycle hooks.
#include <any>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

class SceneObject;
class Transform;
class Routine;
class RoutineHandle;
class Runtime;

// Which per-frame hooks a component type really overrides; only those are called each frame.
struct FrameHooks {
    bool update = false;
    bool lateUpdate = false;
    bool fixedUpdate = false;
};

class Component : public Object {
public:
    Component();
    ~Component() override;

    SceneObject* gameObject() const { return m_owner; }
    Transform* transform() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    bool isAwake() const { return m_awoken; }
    bool isStarted() const { return (m_state & STARTED) != 0; }
    // Destroy was asked for this component or its object or one above, and is due this frame.
    bool IsDoomed() const;

    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    // Messages by method name (SendMessage and native callbacks land here); true when handled.
    virtual bool OnMessage(const std::string& method, const std::any& argument);

    // Routines run on this component and stop when it is destroyed or its object deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Delayed and repeated calls, by method name (delivered as messages) or by function.
    void Invoke(const std::string& method, float delay);
    void InvokeRepeating(const std::string& method, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& method) const;
    void InvokeAfter(std::function<void()> action, float delay);

    template <class T>
    T* GetComponent() const;

    // Life-cycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationQuit() {}

    const FrameHooks& frameHooks() const { return m_hooks; }

    static void Bind(lua::ClassBuilder<Component>& c);

protected:
    void OnDestroyRequested(float delaySeconds) override;
    void DestroyNow() override;

private:
    friend class SceneObject;
    friend class SceneObjects;
    friend class Runtime;
    template <class T>
    friend FrameHooks FrameHooksOf();

    void Attach(SceneObject* owner, FrameHooks hooks);
    // Brings the component in line with whether it should run now: Awake, OnEnable or OnDisable.
    void RefreshActivation();
    void RunDestroy(); // OnDisable and OnDestroy as owed, then unregisters

    SceneObject* m_owner = nullptr;
    FrameHooks m_hooks;
    bool m_enabled = true;
    bool m_awoken = false;
    // The frame loop tests one byte per component: OnEnable delivered (and OnDisable not yet), Start run.
    static constexpr unsigned char RUNNING = 1, STARTED = 2, TICKING = RUNNING | STARTED;
    unsigned char m_state = 0;
    bool running() const { return (m_state & RUNNING) != 0; }
    void SetRunning(bool on) { m_state = static_cast<unsigned char>(on ? (m_state | RUNNING) : (m_state & ~RUNNING)); }
    bool m_destroyed = false;
};

// The hooks a type overrides are known from the type: &T::Update names Component's own when T lacks one.
template <class T>
FrameHooks FrameHooksOf() {
    FrameHooks h;
    h.update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    h.lateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    h.fixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    return h;
}

} // namespace engine
