/*
 * Carries messages to scene objects along two routes: Post hands them to the main-thread queue,
 * PostAfterFrames keeps them here until DeliverDue reaches their frame. The mutex guards the queue
 * pointer, the frame number and the delayed list; both routes end in Deliver, which runs without
 * it.
 */
#include "engine/host/JavaMessageSink.h"

#include <algorithm>
#include <any>

#include "engine/runtime/Log.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/scene/SceneObject.h"

namespace engine {

void JavaMessageSink::Post(JavaMessage message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_queue) {
        Log::Warning("Java host message " + message.method + " for " + message.objectName +
                     " dropped: the engine is not running");
        return;
    }
    // Posting under the lock keeps Detach from clearing the pointer midway. The lambda owns its
    // message and calls a static method, so it does not need the sink to outlive it.
    m_queue->Post([m = std::move(message)] { Deliver(m); });
}

void JavaMessageSink::PostAfterFrames(int frames, JavaMessage message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // With m_frame at 10, a delay of 0 or 1 is due at 11 and a delay of 3 at 13.
    m_delayed.push_back({m_frame + std::max(1, frames), std::move(message)});
}

void JavaMessageSink::Deliver(const JavaMessage& message) {
    SceneObject* target = SceneObject::Find(message.objectName);
    if (!target) {
        Log::Warning("SendMessage: object " + message.objectName + " not found (message " + message.method + ")");
        return;
    }
    target->SendMessage(message.method, std::any(message.text));
}

void JavaMessageSink::Attach(MainThreadQueue* queue, int currentFrame) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue = queue;
    m_frame = currentFrame;
}

void JavaMessageSink::Detach() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue = nullptr;
    m_delayed.clear();
}

void JavaMessageSink::DeliverDue(int frame) {
    std::vector<JavaMessage> due;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frame = frame;
        for (auto it = m_delayed.begin(); it != m_delayed.end();) {
            if (it->dueFrame <= frame) {
                due.push_back(std::move(it->message));
                it = m_delayed.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Delivered after the lock is released, since a receiver may post again and std::mutex is not
    // recursive.
    for (auto& m : due) Deliver(m);
}

} // namespace engine
