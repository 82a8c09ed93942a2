/*
 * Keeps closures in named first-in, first-out queues and runs them from Update: RunPass first
 * empties the immediate queue, then gives the queues one turn each. m_index maps a name to a
 * position in mQueuedActions; queues are appended and never removed, so a stored position stays
 * right. The static coroutines stand apart from the queues and share no state with them.
 */
#include "core/services/RoutineRunner.h"

#include <exception>

#include "engine/runtime/Log.h"

// Finds the queue or makes it. The size before the push is the new queue's position, so the index
// entry is written first. The returned reference holds only until another queue is created, as
// push_back can move the vector.
RoutineRunner::Queue& RoutineRunner::QueueFor(const std::string& name) {
    auto it = m_index.find(name);
    if (it != m_index.end()) return mQueuedActions[it->second];
    m_index.emplace(name, mQueuedActions.size());
    mQueuedActions.push_back(Queue{name, {}});
    return mQueuedActions.back();
}

void RoutineRunner::AddActionToQueue(const std::string& queueName, Action action) {
    QueueFor(queueName).actions.push_back(std::move(action));
}

void RoutineRunner::AddActionToImmediate(Action action) { AddActionToQueue(IMMEDIATE_TASK, std::move(action)); }

// Drops the waiting actions but keeps the queue and its turn, so QueueNames still lists it.
void RoutineRunner::ClearQueue(const std::string& queueName) {
    if (queueName.empty()) return;
    auto it = m_index.find(queueName);
    if (it != m_index.end()) mQueuedActions[it->second].actions.clear();
}

std::vector<std::string> RoutineRunner::QueueNames() const {
    std::vector<std::string> names;
    for (auto& q : mQueuedActions) names.push_back(q.name);
    return names;
}

std::size_t RoutineRunner::QueuedCount(const std::string& queueName) const {
    auto it = m_index.find(queueName);
    return it == m_index.end() ? 0 : mQueuedActions[it->second].actions.size();
}

void RoutineRunner::RunPass() {
    // Queues are addressed by index: an action may create queues, which moves the vector.
    if (auto it = m_index.find(IMMEDIATE_TASK); it != m_index.end()) {
        std::size_t imm = it->second;
        while (!mQueuedActions[imm].actions.empty()) {
            // The action leaves the queue before it runs, so it may add to or clear its own queue,
            // and one that throws is not run again. An immediate action added from here still runs
            // in this same loop.
            Action a = std::move(mQueuedActions[imm].actions.front());
            mQueuedActions[imm].actions.pop_front();
            if (a) a();
        }
    }
    const std::size_t visiting = mQueuedActions.size(); // queues made during the pass wait for the next frame
    // With three actions in queue A and one in queue B, the first pass runs A1 and B1, the second
    // A2 and the third A3.
    for (std::size_t i = 0; i < visiting; ++i) {
        if (mQueuedActions[i].actions.empty()) continue;
        mInvokeAction = std::move(mQueuedActions[i].actions.front());
        mQueuedActions[i].actions.pop_front();
        if (mInvokeAction) mInvokeAction();
    }
}

// An exception ends the whole pass, so the queues after the failing one lose their turn in this
// frame.
void RoutineRunner::Update() {
    try {
        RunPass();
    } catch (const std::exception& e) {
        // The failed action is gone; what is still queued runs from the next frame on.
        engine::Log::Exception(std::string("RoutineRunner: an action failed: ") + e.what());
    }
}

// Waits between actions, not before the first: three actions need two frame waits. An empty action
// still takes up its frame. The list is a by-value parameter so that it lives in the coroutine
// across the waits.
engine::Routine RoutineRunner::ActionOneByOne(std::vector<Action> actions) {
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (i > 0) co_await engine::NextFrame{};
        if (actions[i]) actions[i]();
    }
}

// The wait also follows the last action, so two actions with a delay of 0.5 finish after one
// second.
engine::Routine RoutineRunner::ActionOneByOneWithDelay(std::vector<Action> actions, float delay) {
    for (auto& a : actions) {
        if (a) a();
        co_await engine::WaitForSeconds{delay};
    }
}

engine::Routine RoutineRunner::ActionAfterDelay(Action action, float delay) {
    co_await engine::WaitForSeconds{delay};
    if (action) action();
}

engine::Routine RoutineRunner::DelayBetweenActions(Action a, float delay, Action b) {
    if (a) a();
    co_await engine::WaitForSeconds{delay};
    if (b) b();
}

// The wait comes before the first test, and the routine ends at the first false. An empty test
// ends it after one interval.
engine::Routine RoutineRunner::InfiniteDoOneAction(std::function<bool()> test, float interval) {
    do {
        co_await engine::WaitForSeconds{interval};
    } while (test && test());
}

engine::Routine RoutineRunner::EveryFrameDoOneAction(std::function<bool()> test) {
    do {
        co_await engine::NextFrame{};
    } while (test && test());
}

engine::Routine RoutineRunner::WWWLoader(std::string address,
                                         std::function<void(std::shared_ptr<engine::WebRequest>)> completion) {
    // The coroutine's own shared pointer keeps the request alive during the wait, even when nobody
    // else holds it.
    auto request = engine::WebRequest::Get(address);
    request->SendWebRequest();
    co_await request;
    if (completion) completion(request);
}
