#pragma once
// An operation that finishes over several frames; its owner polls it from the frame loop.
#include <functional>
#include <string>

#include "engine/lua/BindFwd.h"

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    bool IsDone() const { return m_done; }
    float Progress() const { return m_progress; }
    int priority = 0;

    static void Bind(lua::ClassBuilder<AsyncOperation>& c);

    // Called once on the main thread when the operation finishes; set before or after it finished.
    void OnCompleted(std::function<void(AsyncOperation&)> callback) {
        if (m_done) {
            if (callback) callback(*this);
        } else {
            m_completed = std::move(callback);
        }
    }

protected:
    void SetProgress(float p) { m_progress = p; }
    void Complete() {
        if (m_done) return;
        m_done = true;
        m_progress = 1.0f;
        if (m_completed) {
            auto cb = std::move(m_completed);
            cb(*this);
        }
    }

private:
    bool m_done = false;
    float m_progress = 0.0f;
    std::function<void(AsyncOperation&)> m_completed;
};

} // namespace engine
