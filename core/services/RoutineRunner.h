#pragma once
// Runs queued actions spread over frames: at most one action per named queue per frame, and every action
// of the queue "immediate". Also the host of the scheduler's routines.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

class RoutineRunner : public engine::Component {
public:
    using Action = std::function<void()>;
    static constexpr const char* IMMEDIATE_TASK = "immediate";

    void AddActionToQueue(const std::string& queueName, Action action);
    void AddActionToImmediate(Action action);
    void ClearQueue(const std::string& queueName);

    // Routine factories; the caller starts the routine on a component of its choice.
    static engine::Routine ActionOneByOne(std::vector<Action> actions);
    static engine::Routine ActionOneByOneWithDelay(std::vector<Action> actions, float delay);
    static engine::Routine ActionAfterDelay(Action action, float delay);
    template <class T>
    static engine::Routine ActionAfterDelay(std::function<void(T)> action, float delay, T value) {
        co_await engine::WaitForSeconds{delay};
        if (action) action(value);
    }
    static engine::Routine DelayBetweenActions(Action a, float delay, Action b);
    static engine::Routine InfiniteDoOneAction(std::function<bool()> test, float interval);
    static engine::Routine EveryFrameDoOneAction(std::function<bool()> test);
    // Requests the address, waits until it has finished and hands the request over, failed or not.
    static engine::Routine WWWLoader(std::string address, std::function<void(std::shared_ptr<engine::WebRequest>)> completion);

    // Queue names in the order the queues were created.
    std::vector<std::string> QueueNames() const;
    std::size_t QueuedCount(const std::string& queueName) const;

    void Update() override;

private:
    struct Queue {
        std::string name;
        std::deque<Action> actions;
    };
    Queue& QueueFor(const std::string& name);
    void RunPass();

    std::vector<Queue> mQueuedActions; // in creation order
    std::map<std::string, std::size_t> m_index;
    Action mInvokeAction;
};
