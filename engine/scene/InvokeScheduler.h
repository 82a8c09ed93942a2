/*
 * Queues calls by owner, each with a due time and either a function or a method name, until Run is
 * given a time that reaches them.
 */
#pragma once
// Delayed and repeated calls of components, on scaled time.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

class Component;

class InvokeScheduler {
public:
    void Add(Component* owner, std::string method, std::function<void()> action, double due, float repeatRate);
    void Cancel(const Component* owner, const std::string* method);
    bool IsInvoking(const Component* owner, const std::string* method) const;
    void Run(double now);
    void Clear() { m_entries.clear(); }

private:
    struct Entry {
        Ref<Component> owner;
        // Kept for matching by address, as owner reads null once the component is destroyed.
        const Component* ownerRaw;
        std::string method;
        std::function<void()> action;
        double due;
        // Zero or less means the call is made once.
        float repeatRate;
        bool cancelled = false;
    };
    std::vector<Entry> m_entries;
};

} // namespace engine
