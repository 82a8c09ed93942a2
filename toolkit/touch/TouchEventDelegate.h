#pragma once
// A multicast callback of a touch trigger, (sender, eventData). Assigning a callable replaces every handler;
// += adds one. Each handler receives its own copy of the record, and handlers run from a copy of the list,
// so a handler may reassign or clear the delegate while it runs.
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "toolkit/touch/TouchEventData.h"

namespace engine {
class SceneObject;
}

class TouchEventDelegate {
public:
    using Handler = std::function<void(engine::SceneObject* sender, TouchEventData eventData)>;

    TouchEventDelegate() = default;
    TouchEventDelegate(std::nullptr_t) {}
    template <class F, class = std::enable_if_t<std::is_constructible_v<Handler, F> &&
                                                !std::is_same_v<std::decay_t<F>, TouchEventDelegate>>>
    TouchEventDelegate(F&& handler) {
        *this += Handler(std::forward<F>(handler));
    }

    TouchEventDelegate& operator+=(Handler handler) {
        if (handler) m_handlers.push_back(std::move(handler));
        return *this;
    }
    explicit operator bool() const { return !m_handlers.empty(); }
    std::size_t Count() const { return m_handlers.size(); }

    void Invoke(engine::SceneObject* sender, const TouchEventData& eventData) const {
        std::vector<Handler> handlers = m_handlers;
        for (const Handler& h : handlers) h(sender, eventData);
    }
    // The delegate as one function: its only handler itself (a script gets its own function back), one that
    // calls them all in order, or none.
    Handler AsFunction() const {
        if (m_handlers.empty()) return {};
        if (m_handlers.size() == 1) return m_handlers.front();
        return [handlers = m_handlers](engine::SceneObject* sender, TouchEventData eventData) {
            for (const Handler& h : handlers) h(sender, eventData);
        };
    }

private:
    std::vector<Handler> m_handlers;
};
