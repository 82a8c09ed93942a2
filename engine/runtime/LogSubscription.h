#pragma once
// Hands log messages to the main thread. Log listeners run on whichever thread writes; a subscriber that
// touches scene or interface state needs its messages on the main thread instead.
//
// Every message, from any thread and from the main thread too, is queued when written and delivered to the
// callback on the main thread during the next frame's EarlyUpdate, in the order the messages were written
// (the order in which writers reached the queue). Messages the callback itself logs come a frame later.
// The queue holds at most `capacity` messages; past that the oldest are dropped and counted, and the next
// delivery starts with one Warning saying how many were lost.
//
// The subscription is made on the main thread. Destroying it unsubscribes: no callback runs afterwards, even
// when a pool thread is writing at that moment (its message is discarded). It may be destroyed from inside
// its own callback, and before or after the runtime it was made for; once the runtime has ended nothing is
// delivered any more.
#include <cstddef>
#include <functional>
#include <memory>

#include "engine/runtime/Log.h"

namespace engine {

class Runtime;

class LogSubscription {
public:
    using Callback = std::function<void(const LogMessage&)>;
    static constexpr std::size_t DEFAULT_CAPACITY = 1000;

    LogSubscription(Runtime& runtime, Callback callback, std::size_t capacity = DEFAULT_CAPACITY);
    ~LogSubscription();
    LogSubscription(const LogSubscription&) = delete;
    LogSubscription& operator=(const LogSubscription&) = delete;

    // The text of the notice that stands for `dropped` lost messages.
    static std::string DroppedNotice(std::size_t dropped);

private:
    struct Inbox;
    std::shared_ptr<Inbox> m_inbox;
    std::weak_ptr<void> m_runtimeAlive; // expires when the runtime's services go
    Runtime* m_runtime;
    int m_listener = 0;
    int m_hook = 0;
};

} // namespace engine
