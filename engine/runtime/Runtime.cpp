/*
 * Drives one engine frame by frame and keeps the component lists valid while hooks create and
 * destroy components. Destruction works in stages: Unregister only sets a flag, PurgeDestroyed
 * empties the slots of destroyed components, and the next Step compacts the lists. Starts and
 * destroys are queued and handled at fixed points by RunStarts and RunDestroys. The process-wide
 * g_current names the active runtime; the constructor remembers the one before it, and Step
 * switches to its own runtime for the length of the frame.
 */
#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/routine/RoutineScheduler.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/InvokeScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime(RuntimeOptions options)
    : m_options(std::move(options)), m_start(std::chrono::steady_clock::now()), m_previous(g_current) {
    // Set before the managers are made, so code they run while being built already finds this
    // runtime through Current().
    g_current = this;
    m_routines = std::make_unique<RoutineScheduler>();
    m_invokes = std::make_unique<InvokeScheduler>();
    m_scenes = std::make_unique<SceneManager>(*this);
}

Runtime::~Runtime() {
    // Scene objects go first: their OnDestroy may still use services and routines.
    m_scenes->DestroyAll();
    m_routines->Clear();
    m_invokes->Clear();
    m_scenes.reset();
    for (auto it = m_serviceOrder.rbegin(); it != m_serviceOrder.rend(); ++it) it->reset();
    m_services.clear();
    m_serviceOrder.clear();
    if (g_current == this) g_current = m_previous;
}

Runtime* Runtime::Current() { return g_current; }

Runtime& Runtime::Get() {
    if (!g_current) throw std::logic_error("No engine runtime is running");
    return *g_current;
}

void Runtime::Guard(const char* what, const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(std::string(what) + ": " + e.what());
    } catch (...) {
        Log::Exception(std::string(what) + ": unknown exception");
    }
}

double Runtime::RealTime() const {
    // On the simulated clock, time moves only when Step adds its dt, so it stands still within a
    // frame.
    if (m_options.simulatedClock) return m_time.unscaledTime;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

int Runtime::AddFrameHook(FramePhase phase, std::function<void()> hook, int order) {
    int id = m_nextHookId++;
    Hook h{id, phase, order, std::move(hook)};
    // upper_bound puts a new hook behind those with the same phase and order, so equals run in the
    // order added. With orders 0, 0, 5 in a phase, another 0 goes in third place.
    auto pos = std::upper_bound(m_hooks.begin(), m_hooks.end(), h, [](const Hook& a, const Hook& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    m_hooks.insert(pos, std::move(h));
    return id;
}

void Runtime::RemoveFrameHook(int id) {
    for (auto& h : m_hooks)
        if (h.id == id) h.fn = nullptr; // removed lazily: a hook may remove itself while running
}

void Runtime::RunHooks(FramePhase phase) {
    // The functions are copied first because a hook may add hooks and reallocate m_hooks. A hook
    // added to this phase now waits for its next run, and one removed now still runs this time.
    std::vector<std::function<void()>> run;
    for (auto& h : m_hooks)
        if (h.phase == phase && h.fn) run.push_back(h.fn);
    for (auto& f : run) Guard("Frame hook", f);
    std::erase_if(m_hooks, [](const Hook& h) { return !h.fn; });
}

void Runtime::RegisterAwake(Component* c) {
    m_all.push_back(c);
    if (c->frameHooks().update) m_update.push_back(c);
    if (c->frameHooks().lateUpdate) m_lateUpdate.push_back(c);
    if (c->frameHooks().fixedUpdate) m_fixedUpdate.push_back(c);
}

void Runtime::Unregister(Component*) { m_listsDirty = true; }

void Runtime::QueueStart(Component* c) { m_pendingStart.push_back(c); }

void Runtime::PurgeDestroyed() {
    if (!m_listsDirty) return;
    auto purge = [](std::vector<Component*>& list) {
        // Slots are set to null, not erased, because RunList may be walking the list by index.
        // m_listsDirty stays set so that the next Step compacts.
        for (auto& c : list)
            if (c && c->m_destroyed) c = nullptr;
    };
    purge(m_all);
    purge(m_update);
    purge(m_lateUpdate);
    purge(m_fixedUpdate);
    purge(m_pendingStart);
}

void Runtime::Compact(std::vector<Component*>& list) { std::erase(list, nullptr); }

void Runtime::QueueDestroy(Object* object, float delaySeconds) {
    // The due time is on the scaled clock, so a delayed destroy waits while timeScale is 0. A
    // negative delay counts as zero. The shared life record lets RunDestroys see that the object
    // has already gone without touching its pointer.
    m_pendingDestroy.push_back({object->Life(), object, m_time.time + std::max(0.0f, delaySeconds)});
}

void Runtime::RunStarts() {
    // A Start may queue further components, which get their turn in the next round of the same
    // call. The limit of 64 rounds ends a chain that keeps queuing; what remains waits for the
    // next call.
    for (int round = 0; round < 64 && !m_pendingStart.empty(); ++round) {
        std::vector<Component*> batch;
        batch.swap(m_pendingStart);
        std::vector<Component*> later;
        for (Component*& c : batch) {
            if (!c || c->m_destroyed || c->isStarted()) continue;
            if (!c->running()) {
                later.push_back(c); // disabled before its first frame: starts once enabled
                continue;
            }
            if (c->IsDoomed()) continue; // destroyed before its first frame: it never starts
            // Marked before the call, so a Start that throws still counts as started.
            c->m_state |= Component::STARTED;
            Component* self = c;
            auto life = c->Life();
            try {
                self->Start();
            } catch (const std::exception& e) {
                Log::Exception(std::string("Start: ") + e.what());
            } catch (...) {
                Log::Exception("Start: unknown exception");
            }
            (void)life;
            // A Start may destroy components further down the batch; purge keeps the batch honest.
            if (m_listsDirty) {
                for (auto& other : batch)
                    if (other && other->m_destroyed) other = nullptr;
                PurgeDestroyed();
            }
        }
        m_pendingStart.insert(m_pendingStart.end(), later.begin(), later.end());
        // When the whole batch is disabled, another round would change nothing. With three queued
        // and one disabled, round one starts two, and round two finds only the disabled one and
        // stops.
        if (later.size() == batch.size()) break;
    }
}

void Runtime::RunList(std::vector<Component*>& list, void (Component::*hook)()) {
    // The count is fixed up front, so components registered during the pass first run in the next
    // one. Indexing stays valid if the vector reallocates.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || (c->m_state & Component::TICKING) != Component::TICKING) [[unlikely]]
            continue;
        try {
            (c->*hook)();
        } catch (const std::exception& e) {
            Log::Exception(std::string("Frame hook of a component failed: ") + e.what());
        } catch (...) {
            Log::Exception("Frame hook of a component failed: unknown exception");
        }
    }
}

void Runtime::RunDestroys() {
    if (m_pendingDestroy.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> keep;
    for (auto& p : m_pendingDestroy) {
        if (!p.life->alive) continue;
        (p.due <= m_time.time + 1e-9 ? due : keep).push_back(p);
    }
    // Replaced before any hook runs, so a destroy queued from OnDestroy joins the kept list and is
    // looked at in a later frame.
    m_pendingDestroy = std::move(keep);
    // First every owed OnDisable and OnDestroy, then the deletions, so no hook sees a deleted object.
    for (auto& p : due) {
        if (!p.life->alive) continue;
        if (auto* so = dynamic_cast<SceneObject*>(p.object))
            so->RunDestroyTree();
        else if (auto* c = dynamic_cast<Component*>(p.object))
            c->RunDestroy();
    }
    // This reads a flag inside each component, so it has to come before the deletions below.
    PurgeDestroyed();
    for (auto& p : due) {
        // Checked again because an earlier hook or deletion may have taken this object with it.
        if (!p.life->alive) continue;
        if (auto* so = dynamic_cast<SceneObject*>(p.object)) {
            auto owned = so->DetachFromOwner();
        } else if (auto* c = dynamic_cast<Component*>(p.object)) {
            if (c->gameObject()) c->gameObject()->RemoveComponent(c);
        }
    }
}

void Runtime::Step(float dt) {
    if (dt < 0) dt = 0;
    Runtime* saved = g_current;
    g_current = this;
    m_inFrame = true;

    // Compacting moves slots, so it is done here, before this frame walks any list.
    if (m_listsDirty) {
        PurgeDestroyed();
        Compact(m_all);
        Compact(m_update);
        Compact(m_lateUpdate);
        Compact(m_fixedUpdate);
        Compact(m_pendingStart);
        m_listsDirty = false;
    }

    // Only the scaled clock is limited, and the limit applies before timeScale. With a maximum of
    // 0.1 and a timeScale of 0.5, a dt of 0.5 gives a deltaTime of 0.05 but an unscaledDeltaTime
    // of 0.5.
    float clamped = std::min(dt, m_time.maximumDeltaTime);
    m_time.frameCount++;
    m_time.unscaledDeltaTime = dt;
    m_time.unscaledTime += dt;
    m_time.deltaTime = clamped * m_time.timeScale;
    m_time.time += m_time.deltaTime;

    Guard("Main-thread queue", [this] { m_mainThread.Drain(); });
    RunHooks(FramePhase::EarlyUpdate);

    m_fixedAccumulator += m_time.deltaTime;
    int steps = 0;
    // The small tolerance keeps rounding from delaying a step that is due. With a fixed step of
    // 0.02, a deltaTime of 0.05 runs two steps and carries 0.01. A fixedDeltaTime of zero runs
    // none, which also avoids an endless loop.
    while (m_time.fixedDeltaTime > 0 && m_fixedAccumulator + 1e-7 >= m_time.fixedDeltaTime) {
        if (steps >= m_options.maxFixedStepsPerFrame) break; // the rest is carried to the next frames
        m_time.inFixedStep = true;
        m_time.fixedTime += m_time.fixedDeltaTime;
        // Run in each step, so a component created by an earlier step can start before its first
        // FixedUpdate.
        RunStarts();
        RunList(m_fixedUpdate, &Component::FixedUpdate);
        RunHooks(FramePhase::FixedUpdate);
        m_routines->Run(RoutineScheduler::Pass::AfterFixedStep);
        m_time.inFixedStep = false;
        m_fixedAccumulator -= m_time.fixedDeltaTime;
        ++steps;
    }
    // The fixed clock trails the frame clock by at most maximumDeltaTime (and never by less than a step can
    // hold): time the simulation cannot keep up with is skipped, not owed for good.
    const double mostBehind = std::max(m_time.maximumDeltaTime, m_time.fixedDeltaTime);
    // For example, with 0.84 left over and a limit of 0.1, the fixed clock jumps ahead by 0.74
    // without simulating it, and 0.1 stays owed.
    if (m_fixedAccumulator > mostBehind) {
        m_time.fixedTime += m_fixedAccumulator - mostBehind;
        m_fixedAccumulator = mostBehind;
    }

    RunStarts();
    RunList(m_update, &Component::Update);
    m_invokes->Run(m_time.time);
    m_routines->Run(RoutineScheduler::Pass::AfterUpdate);
    RunHooks(FramePhase::Update);

    RunStarts();
    RunList(m_lateUpdate, &Component::LateUpdate);
    RunHooks(FramePhase::LateUpdate);

    m_routines->Run(RoutineScheduler::Pass::EndOfFrame);
    RunHooks(FramePhase::EndOfFrame);
    RunDestroys();
    m_scenes->ProcessPending();

    if (m_quitRequested && !m_quitDelivered) {
        // Set before the handlers run, so quitting is announced once even if a handler calls Quit
        // again or stepping continues.
        m_quitDelivered = true;
        for (auto& ref : Snapshot())
            if (Component* c = ref.Get(); c && !c->m_destroyed) Guard("OnApplicationQuit", [c] { c->OnApplicationQuit(); });
        RunHooks(FramePhase::Quit);
    }
    m_inFrame = false;
    // If no runtime was current before the frame, this one stays current.
    g_current = saved ? saved : this;
}

void Runtime::SetPaused(bool paused) {
    // Repeating the same state sends nothing, unlike SetFocus, which notifies on each call.
    if (m_paused == paused) return;
    m_paused = paused;
    for (auto& ref : Snapshot())
        if (Component* c = ref.Get(); c && !c->m_destroyed) Guard("OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

void Runtime::SetFocus(bool focused) {
    for (auto& ref : Snapshot())
        if (Component* c = ref.Get(); c && !c->m_destroyed) Guard("OnApplicationFocus", [c, focused] { c->OnApplicationFocus(focused); });
}

std::vector<Ref<Component>> Runtime::Snapshot() const {
    std::vector<Ref<Component>> out;
    out.reserve(m_all.size());
    // Skips slots that PurgeDestroyed has emptied but Step has not yet compacted.
    for (Component* c : m_all)
        if (c) out.emplace_back(c);
    return out;
}

void Runtime::Quit(int exitCode) {
    // Only records the request; the end of the current or next Step delivers it. A later call
    // replaces the exit code.
    m_quitRequested = true;
    m_exitCode = exitCode;
}

} // namespace engine
