#pragma once
// Which pairs of colliders touch, step after step: each step the world reports the pairs that touch now, and the
// tracker answers Enter for a new pair, Stay for one that still touches and Exit for one that no longer does.
// A collider that leaves the world ends its pairs at once. Payload carries contact details and merges when a pair
// touches by more than one piece.
// Each pair remembers which of its sides has been told of the enter (the dispatcher marks it): a side that was not
// (its partner destroyed itself in its own enter callback, before this side's turn) hears neither stay nor exit.
#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

enum class ContactPhase { Enter, Stay, Exit };

struct ContactSides {
    std::array<bool, 2> entered{false, false}; // side 0 is the pair's `a`, side 1 its `b`

    // Marks the enter as told to a side; answers whether stay and exit events may reach that side.
    bool Hears(ContactPhase phase, int side) {
        if (phase == ContactPhase::Enter) entered[side] = true;
        return entered[side];
    }
};

template <class C, class Payload>
class ContactTracker {
public:
    struct Event {
        ContactPhase phase;
        bool trigger;
        Ref<C> a;
        Ref<C> b;
        Payload payload;
        std::shared_ptr<ContactSides> sides;
    };

    // The first collider of a reported pair keeps the role of `a` in its events.
    void Touch(C* a, C* b, bool trigger, const Payload& payload) {
        Key key = MakeKey(a, b, trigger);
        auto it = m_current.find(key);
        if (it == m_current.end()) {
            m_current.emplace(key, Entry{Ref<C>(a), Ref<C>(b), payload, nullptr});
        } else {
            it->second.payload.Merge(payload, it->second.a.Get() == a);
        }
    }

    std::vector<Event> Finish() {
        std::vector<Event> events;
        for (auto& [key, entry] : m_current) {
            auto known = m_pairs.find(key);
            entry.sides = known != m_pairs.end() ? known->second.sides : std::make_shared<ContactSides>();
            events.push_back({known != m_pairs.end() ? ContactPhase::Stay : ContactPhase::Enter, key.trigger, entry.a,
                              entry.b, entry.payload, entry.sides});
        }
        for (auto& [key, entry] : m_pairs)
            if (!m_current.count(key))
                events.push_back({ContactPhase::Exit, key.trigger, entry.a, entry.b, Payload{}, entry.sides});
        m_pairs = std::move(m_current);
        m_current.clear();
        return events;
    }

    std::vector<Event> Drop(const C* c) {
        std::vector<Event> events;
        int id = c->GetInstanceID();
        for (auto it = m_pairs.begin(); it != m_pairs.end();) {
            if (it->first.a == id || it->first.b == id) {
                events.push_back(
                    {ContactPhase::Exit, it->first.trigger, it->second.a, it->second.b, Payload{}, it->second.sides});
                it = m_pairs.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = m_current.begin(); it != m_current.end();)
            it = (it->first.a == id || it->first.b == id) ? m_current.erase(it) : std::next(it);
        return events;
    }

    bool Touching(const C* a, const C* b, bool trigger) const { return m_pairs.count(MakeKey(a, b, trigger)) > 0; }
    std::size_t Count() const { return m_pairs.size(); }
    void Clear() {
        m_pairs.clear();
        m_current.clear();
    }

private:
    struct Key {
        int a;
        int b;
        bool trigger;
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        Ref<C> a;
        Ref<C> b;
        Payload payload;
        std::shared_ptr<ContactSides> sides;
    };
    static Key MakeKey(const C* a, const C* b, bool trigger) {
        int ia = a->GetInstanceID(), ib = b->GetInstanceID();
        return ia < ib ? Key{ia, ib, trigger} : Key{ib, ia, trigger};
    }

    std::map<Key, Entry> m_pairs;
    std::map<Key, Entry> m_current;
};

} // namespace engine
