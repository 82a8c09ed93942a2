#pragma once
// A multicast delegate. Handlers run in the order added; removal during a call affects the next call only.
// A handler may carry an identity key (a script binding uses the script function's identity) so that it can
// be removed by the same function that added it, as a multicast delegate removes its last equal entry.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

struct HandlerKey {
    const void* owner = nullptr; // e.g. the interpreter
    const void* target = nullptr; // e.g. the script function
    bool operator==(const HandlerKey&) const = default;
    bool IsSet() const { return owner || target; }
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler, HandlerKey key = {}) {
        int id = ++m_lastId;
        m_entries.push_back({id, key, std::move(handler)});
        return id;
    }
    void RemoveById(int id) {
        std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
    }
    // Removes the most recently added handler with this key; false when there is none.
    bool Remove(HandlerKey key) {
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->key.IsSet() && it->key == key) {
                m_entries.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
    void RemoveOwner(const void* owner) {
        std::erase_if(m_entries, [owner](const Entry& e) { return e.key.owner == owner; });
    }
    void Clear() { m_entries.clear(); }
    bool Empty() const { return m_entries.empty(); }
    std::size_t Count() const { return m_entries.size(); }

    void Invoke(Args... args) const {
        auto copy = m_entries; // handlers may add or remove handlers while running
        for (auto& e : copy)
            if (e.handler) e.handler(args...);
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

    std::vector<HandlerKey> Keys() const {
        std::vector<HandlerKey> keys;
        for (auto& e : m_entries) keys.push_back(e.key);
        return keys;
    }

private:
    struct Entry {
        int id;
        HandlerKey key;
        Handler handler;
    };
    std::vector<Entry> m_entries;
    int m_lastId = 0;
};

} // namespace engine
