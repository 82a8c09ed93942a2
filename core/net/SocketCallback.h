#pragma once
// A callback slot that one thread may set or clear while another calls it. The call runs outside the slot's
// lock, so a callback may clear or replace its own slot.
#include <functional>
#include <mutex>
#include <utility>

template <class... Args>
class SocketCallback {
public:
    using Function = std::function<void(Args...)>;

    SocketCallback() = default;
    SocketCallback(const SocketCallback&) = delete;
    SocketCallback& operator=(const SocketCallback&) = delete;

    SocketCallback& operator=(Function function) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_function = std::move(function);
        return *this;
    }
    void Reset() { *this = nullptr; }
    explicit operator bool() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<bool>(m_function);
    }

    // False when nothing is set.
    bool Invoke(Args... args) const {
        Function function;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            function = m_function;
        }
        if (!function) return false;
        function(std::forward<Args>(args)...);
        return true;
    }

private:
    mutable std::mutex m_mutex;
    Function m_function;
};
