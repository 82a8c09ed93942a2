#pragma once
// Waits for one asynchronous operation (or runs one routine to its end) on an object of its own that survives
// scene loads, calls DoneCallback, and destroys that object. A scene load in single mode replaces the scene
// the executor was made in; its callback still runs, after the new scene is in.
#include <functional>
#include <memory>

#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/AsyncOperation.h"
#include "engine/scene/Component.h"

class RoutineExecutor : public engine::Component {
public:
    using Callback = std::function<void()>;

    Callback DoneCallback;

    static RoutineExecutor* Create(std::shared_ptr<engine::AsyncOperation> ao, Callback callback);
    static RoutineExecutor* Create(engine::Routine routine, Callback callback);
    // Runs routine on an executor of its own and answers a wait for its end, for scripts, which cannot hold a
    // routine: `coroutine.yield(info:DownloadIcon())`.
    static engine::WaitUntil RunForScript(engine::Routine routine);
    void Do(std::shared_ptr<engine::AsyncOperation> ao, Callback callback);
    void Do(engine::Routine routine, Callback callback);

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<RoutineExecutor>& c);

protected:
    void Awake() override;

private:
    static RoutineExecutor* New();
    engine::Routine Wait(std::shared_ptr<engine::AsyncOperation> ao);
    engine::Routine Run(engine::Routine routine);
    engine::Routine Finish();
};
