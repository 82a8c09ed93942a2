#pragma once
// One running engine: the frame loop, its clock, screen, scenes, routines and per-runtime services.
//
// One frame, Step(dt):
//   1. clock advances; the main-thread queue drains; EarlyUpdate hooks (input, network polling)
//   2. fixed steps (each: FixedUpdate, FixedUpdate hooks such as physics, routines waiting for a fixed step)
//   3. pending Start calls, then Update
//   4. delayed calls, routines, Update hooks (tweens, asset and scene operations)
//   5. pending Start calls, then LateUpdate, then LateUpdate hooks (the immediate-mode interface pass, rendering)
//   6. end of frame: routines waiting for it, EndOfFrame hooks, deferred destroys, scene loads
// A hook or component that throws is logged and the frame goes on.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Ref.h"

namespace engine {

class Component;
class Object;
class SceneManager;
class RoutineScheduler;
class InvokeScheduler;

enum class FramePhase { EarlyUpdate, FixedUpdate, Update, LateUpdate, EndOfFrame, Quit };

struct RuntimeOptions {
    ApplicationConfig app;
    ScreenState screen;
    // Tests run on a simulated clock: real time is the sum of unscaled frame times.
    bool simulatedClock = true;
    int maxFixedStepsPerFrame = 8;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime made last and not yet destroyed; the static facades (Time, Screen, ...) use it.
    static Runtime* Current();
    static Runtime& Get(); // throws when there is none

    void Step(float deltaTime);
    // Pauses or resumes the application (the host going to the background).
    void SetPaused(bool paused);
    void SetFocus(bool focused);
    // Delivers OnApplicationQuit once; the runner stops stepping afterwards.
    void Quit(int exitCode = 0);
    bool quitRequested() const { return m_quitRequested; }
    int exitCode() const { return m_exitCode; }

    int AddFrameHook(FramePhase phase, std::function<void()> hook, int order = 0);
    void RemoveFrameHook(int id);

    MainThreadQueue& MainThread() { return m_mainThread; }
    SceneManager& Scenes() { return *m_scenes; }
    RoutineScheduler& Routines() { return *m_routines; }
    InvokeScheduler& Invokes() { return *m_invokes; }
    TimeState& time() { return m_time; }
    ScreenState& screen() { return m_options.screen; }
    ApplicationConfig& app() { return m_options.app; }
    int targetFrameRate = -1;
    bool runInBackground = false;
    double RealTime() const;

    // A per-runtime service of type S, made on first use and destroyed with the runtime, after the scenes.
    template <class S>
    S& Service() {
        auto it = m_services.find(std::type_index(typeid(S)));
        if (it == m_services.end()) {
            auto holder = std::make_shared<ServiceHolder<S>>();
            S& ref = holder->value;
            m_services.emplace(std::type_index(typeid(S)), holder);
            m_serviceOrder.push_back(holder);
            return ref;
        }
        return static_cast<ServiceHolder<S>*>(it->second.get())->value;
    }
    template <class S>
    S* FindService() {
        auto it = m_services.find(std::type_index(typeid(S)));
        return it == m_services.end() ? nullptr : &static_cast<ServiceHolder<S>*>(it->second.get())->value;
    }

    // Component bookkeeping, used by Component and SceneObject.
    void RegisterAwake(Component* c);
    void Unregister(Component* c);
    void QueueStart(Component* c);
    void QueueDestroy(Object* object, float delaySeconds);
    // Drops destroyed components from the frame lists; run before anything is deleted.
    void PurgeDestroyed();
    bool inFrame() const { return m_inFrame; }

    // Runs f, logging what it throws; the frame goes on.
    static void Guard(const char* what, const std::function<void()>& f);

private:
    struct ServiceBase {
        virtual ~ServiceBase() = default;
    };
    template <class S>
    struct ServiceHolder : ServiceBase {
        S value;
    };
    struct Hook {
        int id;
        FramePhase phase;
        int order;
        std::function<void()> fn;
    };
    struct PendingDestroy {
        std::shared_ptr<struct ObjectLife> life;
        Object* object;
        double due;
    };

    void RunHooks(FramePhase phase);
    void RunStarts();
    void RunList(std::vector<Component*>& list, void (Component::*hook)());
    void RunDestroys();
    std::vector<Ref<Component>> Snapshot() const; // handles, because a hook may destroy others
    void Compact(std::vector<Component*>& list);

    RuntimeOptions m_options;
    TimeState m_time;
    MainThreadQueue m_mainThread;
    std::unique_ptr<SceneManager> m_scenes;
    std::unique_ptr<RoutineScheduler> m_routines;
    std::unique_ptr<InvokeScheduler> m_invokes;
    std::map<std::type_index, std::shared_ptr<ServiceBase>> m_services;
    std::vector<std::shared_ptr<ServiceBase>> m_serviceOrder;
    std::vector<Hook> m_hooks;
    int m_nextHookId = 1;

    std::vector<Component*> m_update, m_lateUpdate, m_fixedUpdate, m_all;
    std::vector<Component*> m_pendingStart;
    std::vector<PendingDestroy> m_pendingDestroy;
    bool m_listsDirty = false;
    bool m_inFrame = false;
    bool m_paused = false;
    bool m_quitRequested = false;
    bool m_quitDelivered = false;
    int m_exitCode = 0;
    double m_fixedAccumulator = 0;
    std::chrono::steady_clock::time_point m_start;
    Runtime* m_previous = nullptr;
};

} // namespace engine
