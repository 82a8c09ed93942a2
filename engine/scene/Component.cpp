/*
 * Drives a component from attachment to destruction and forwards its routines and delayed calls to
 * the current runtime's schedulers. RefreshActivation compares what the component should be doing
 * with what it is doing and calls Awake, OnEnable or OnDisable to close the gap. The callbacks may
 * change or even destroy the component, so flags are set before each call and checked again after
 * it. Destruction goes through RunDestroy, which works only once.
 */
#include "engine/scene/Component.h"

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/InvokeScheduler.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return m_owner ? m_owner->transform() : nullptr; }

const std::string& Component::tag() const {
    static const std::string untagged = "Untagged";
    return m_owner ? m_owner->tag : untagged;
}

bool Component::CompareTag(const std::string& t) const { return tag() == t; }

bool Component::isActiveAndEnabled() const { return running(); }

// A component is also doomed when its object or an ancestor of that object is about to be
// destroyed, hence the walk up the parents.
bool Component::IsDoomed() const {
    if (m_destroyRequested || m_destroyed) return true;
    for (const SceneObject* o = m_owner; o; o = o->parent())
        if (o->IsDestroyRequested()) return true;
    return false;
}

void Component::SetEnabled(bool value) {
    if (m_enabled == value) return;
    m_enabled = value;
    RefreshActivation();
}

bool Component::OnMessage(const std::string&, const std::any&) { return false; }

// Only stores the owner and hooks; no callback runs until RefreshActivation is called.
void Component::Attach(SceneObject* owner, FrameHooks hooks) {
    m_owner = owner;
    m_hooks = hooks;
}

void Component::RefreshActivation() {
    if (m_destroyed || !m_owner) return;
    Runtime* rt = Runtime::Current();
    if (!m_awoken && m_owner->activeInHierarchy()) {
        // Set before Awake runs, so a SetEnabled call inside Awake doesn't start Awake a second
        // time. Awake depends on the object being active, not on m_enabled, so a disabled
        // component awakes too.
        m_awoken = true;
        if (rt) rt->RegisterAwake(this);
        // The callback may delete this component. The life record is held locally so that it can
        // be asked before any member is touched again.
        auto life = Life();
        Runtime::Guard("Awake", [this] { Awake(); });
        if (!life->alive || m_destroyed) return;
    }
    // Worked out after Awake, which may have disabled the component or deactivated its object.
    bool shouldRun = m_awoken && m_enabled && m_owner->activeInHierarchy() && !m_destroyed;
    if (shouldRun && !running()) {
        SetRunning(true);
        auto life = Life();
        Runtime::Guard("OnEnable", [this] { OnEnable(); });
        if (!life->alive) return;
        // Start is queued rather than called here, and only until the component has started, so
        // enabling it again later doesn't repeat it.
        if (!isStarted() && rt) rt->QueueStart(this);
    } else if (!shouldRun && running()) {
        SetRunning(false);
        Runtime::Guard("OnDisable", [this] { OnDisable(); });
    }
}

void Component::RunDestroy() {
    if (m_destroyed) return;
    // Marked first, so a destroy call made from OnDisable or OnDestroy returns at once and a
    // refresh does nothing.
    m_destroyed = true;
    m_destroyRequested = true;
    if (running()) {
        SetRunning(false);
        Runtime::Guard("OnDisable", [this] { OnDisable(); });
    }
    // A component that never awoke gets no OnDestroy, so the two calls stay paired.
    if (m_awoken) Runtime::Guard("OnDestroy", [this] { OnDestroy(); });
    if (Runtime* rt = Runtime::Current()) {
        // Done after the callbacks, so routines and delayed calls they left behind are removed as
        // well.
        rt->Routines().StopAll(this);
        rt->Invokes().Cancel(this, nullptr);
        rt->Unregister(this);
    }
}

void Component::OnDestroyRequested(float delaySeconds) {
    if (m_owner && m_owner->transform() == this) {
        Log::Error("Destroying the transform component is not permitted. Destroy the object instead.");
        return;
    }
    if (Runtime* rt = Runtime::Current()) {
        // Only an immediate request marks the component as doomed now; with a delay of 2 seconds
        // this call leaves the flag alone.
        if (delaySeconds <= 0) m_destroyRequested = true;
        rt->QueueDestroy(this, delaySeconds);
    } else {
        DestroyNow();
    }
}

void Component::DestroyNow() {
    if (m_owner && m_owner->transform() == this) {
        Log::Error("Destroying the transform component is not permitted. Destroy the object instead.");
        return;
    }
    // The callbacks must run while the owner still holds the component. Nothing touches it after
    // RemoveComponent, which may end its life.
    RunDestroy();
    if (m_owner) m_owner->RemoveComponent(this);
}

// An empty handle means nothing was started. A missing runtime or invalid routine gives it
// silently, an inactive object with an error.
RoutineHandle Component::StartRoutine(Routine routine) {
    Runtime* rt = Runtime::Current();
    if (!rt || !routine.IsValid()) return {};
    if (m_destroyed || !m_owner || !m_owner->activeInHierarchy()) {
        Log::Error("Routine couldn't be started because the object '" + (m_owner ? m_owner->name : std::string()) +
                   "' is inactive!");
        return {};
    }
    return rt->Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (Runtime* rt = Runtime::Current()) rt->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Runtime* rt = Runtime::Current()) rt->Routines().StopAll(this);
}

void Component::Invoke(const std::string& method, float delay) {
    // Due times use scaled time, so delayed calls wait while timeScale is 0. The last argument of
    // 0 asks for a single call.
    if (Runtime* rt = Runtime::Current()) rt->Invokes().Add(this, method, nullptr, rt->time().time + delay, 0);
}

void Component::InvokeRepeating(const std::string& method, float delay, float repeatRate) {
    if (Runtime* rt = Runtime::Current()) {
        // A rate of exactly 0 passes and acts like Invoke; tiny or negative rates are refused.
        if (repeatRate <= 0.00001f && repeatRate != 0) {
            Log::Error("InvokeRepeating: the repeat rate must be greater than 0.00001");
            return;
        }
        rt->Invokes().Add(this, method, nullptr, rt->time().time + delay, repeatRate);
    }
}

void Component::InvokeAfter(std::function<void()> action, float delay) {
    // The method name stays empty because the action is called instead, so CancelInvoke by method
    // name is no way to single it out.
    if (Runtime* rt = Runtime::Current()) rt->Invokes().Add(this, {}, std::move(action), rt->time().time + delay, 0);
}

void Component::CancelInvoke() {
    // The null name stands for all of this component's delayed calls; the overload below passes a
    // name to narrow it.
    if (Runtime* rt = Runtime::Current()) rt->Invokes().Cancel(this, nullptr);
}
void Component::CancelInvoke(const std::string& method) {
    if (Runtime* rt = Runtime::Current()) rt->Invokes().Cancel(this, &method);
}
bool Component::IsInvoking() const {
    Runtime* rt = Runtime::Current();
    return rt && rt->Invokes().IsInvoking(this, nullptr);
}
bool Component::IsInvoking(const std::string& method) const {
    Runtime* rt = Runtime::Current();
    return rt && rt->Invokes().IsInvoking(this, &method);
}

} // namespace engine
