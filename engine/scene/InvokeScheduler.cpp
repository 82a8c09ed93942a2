/*
 * Holds the pending calls in one list and, on each Run, makes those that have come due. Cancelling
 * only marks an entry, so a running action may cancel or add calls without disturbing the loop;
 * Run sweeps out marked and ownerless entries at its end.
 */
#include "engine/scene/InvokeScheduler.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"
#include "engine/scene/Component.h"

namespace engine {

void InvokeScheduler::Add(Component* owner, std::string method, std::function<void()> action, double due,
                          float repeatRate) {
    m_entries.push_back({Ref<Component>(owner), owner, std::move(method), std::move(action), due, repeatRate});
}

// A null method cancels all of the owner's calls. The owner's address is compared, not
// dereferenced.
void InvokeScheduler::Cancel(const Component* owner, const std::string* method) {
    for (auto& e : m_entries)
        if (e.ownerRaw == owner && (!method || e.method == *method)) e.cancelled = true;
}

bool InvokeScheduler::IsInvoking(const Component* owner, const std::string* method) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return !e.cancelled && e.ownerRaw == owner && e.owner && (!method || e.method == *method);
    });
}

void InvokeScheduler::Run(double now) {
    // Calls made while running join the list and are looked at from the next frame on.
    std::size_t n = m_entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The small tolerance keeps a rounding error from delaying a call by a frame.
        if (m_entries[i].cancelled || m_entries[i].due > now + 1e-9) continue;
        Component* owner = m_entries[i].owner.Get();
        if (!owner) {
            m_entries[i].cancelled = true;
            continue;
        }
        // Copied out because the action may add calls, and a growing list would move the entry.
        std::function<void()> action = m_entries[i].action;
        std::string method = m_entries[i].method;
        // Rescheduled before the call, so the action can cancel its own repeats. With due 2.0 and
        // rate 0.5, a run at 3.1 calls once and sets 2.5; later runs catch up one call at a time.
        if (m_entries[i].repeatRate > 0)
            m_entries[i].due += m_entries[i].repeatRate;
        else
            m_entries[i].cancelled = true;
        Runtime::Guard("Invoke", [&] {
            if (action)
                action();
            else
                owner->OnMessage(method, {});
        });
    }
    std::erase_if(m_entries, [](const Entry& e) { return e.cancelled || !e.owner; });
}

} // namespace engine
