#pragma once
// Spreads work over frames on the main thread through a persistent runner component of its own.
#include <functional>
#include <string>
#include <vector>

#include "core/services/RoutineRunner.h"
#include "core/services/Singleton.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Ref.h"

class FrameActionScheduler : public Singleton<FrameActionScheduler> {
public:
    using Action = RoutineRunner::Action;

    // Creates the runner on a new object kept across scene loads.
    FrameActionScheduler();

    void DoAction(std::vector<Action> actions);
    void DoActionWithDelay(std::vector<Action> actions, float delay);
    void DoAction(engine::Routine routine);
    void QueueAction(const std::string& queueName, Action action);
    void ImmediateAction(Action action);
    void ClearQueue(const std::string& queueName);
    // Destroys the runner: its routines stop and no queue runs any more; its object stays, empty.
    void Dispose() override;

    RoutineRunner* runner() const { return m_Hoster.Get(); }

    static void Bind(engine::lua::ClassBuilder<FrameActionScheduler>& c);

private:
    engine::Ref<RoutineRunner> m_Hoster;
};
