/*
 * Keeps one process-wide table of component types and answers lookups by name, by exact C++ type
 * or from a live component. A list owns the records in registration order, and the maps only point
 * into it. A component whose class is not registered is answered with its nearest registered base,
 * and that answer is cached until the next registration. Lookups and registrations take the
 * table's mutex.
 */
#include "engine/scene/ComponentRegistry.h"

#include <map>
#include <mutex>

#include "engine/scene/Transform.h"

namespace engine {
namespace {
struct Registry {
    std::recursive_mutex mutex;
    std::vector<std::unique_ptr<ComponentType>> types;
    std::map<std::string, ComponentType*> byName;
    std::map<std::type_index, ComponentType*> byType;
    std::map<std::type_index, const ComponentType*> nearest; // unregistered classes to their registered base
};

Registry& Storage() {
    static Registry* r = new Registry(); // lives as long as the process: registrations are global
    return *r;
}

void AddTo(Registry& reg, ComponentType type) {
    std::lock_guard<std::recursive_mutex> lock(reg.mutex);
    // A new type may be a nearer base than a cached answer, or give a match where none was cached.
    reg.nearest.clear();
    auto it = reg.byName.find(type.name);
    if (it != reg.byName.end()) {
        // A name registered again overwrites its record in place, so pointers handed out by Find
        // stay usable. The old type key must go first, while the record still holds it.
        reg.byType.erase(it->second->type);
        *it->second = std::move(type);
        reg.byType[it->second->type] = it->second;
        return;
    }
    reg.types.push_back(std::make_unique<ComponentType>(std::move(type)));
    // The argument has been moved from by now, so both keys are read from the stored record.
    ComponentType* t = reg.types.back().get();
    reg.byName[t->name] = t;
    reg.byType[t->type] = t;
}

Registry& Reg() {
    // Seeds through Storage, because calling Reg from its own static initialiser would re-enter
    // it.
    static bool seeded = [] {
        AddTo(Storage(), ComponentRegistry::Describe<Transform>("Transform"));
        return true;
    }();
    (void)seeded;
    return Storage();
}
} // namespace

void ComponentRegistry::Add(ComponentType type) { AddTo(Reg(), std::move(type)); }

const ComponentType* ComponentRegistry::Find(const std::string& name) {
    Registry& reg = Reg();
    std::lock_guard<std::recursive_mutex> lock(reg.mutex);
    auto it = reg.byName.find(name);
    return it == reg.byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    Registry& reg = Reg();
    std::lock_guard<std::recursive_mutex> lock(reg.mutex);
    auto it = reg.byType.find(type);
    return it == reg.byType.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::TypeOf(const Component& c) {
    std::type_index key(typeid(c));
    if (const ComponentType* exact = Find(key)) return exact;
    Registry& reg = Reg();
    std::lock_guard<std::recursive_mutex> lock(reg.mutex);
    if (auto it = reg.nearest.find(key); it != reg.nearest.end()) return it->second;
    // Say A and its subclass B are registered and c is of an unregistered class derived from B. If
    // A is met first, B replaces it; if B is met first it stays, since B does not catch an A
    // pointer.
    const ComponentType* best = nullptr;
    for (auto& t : reg.types) {
        if (!t->isInstance(&c)) continue;
        // t is nearer than best when t derives from best.
        if (!best || best->catchesPointer(t->throwPointer)) best = t.get();
    }
    // A null answer is cached too, so an unknown class is scanned for once.
    reg.nearest[key] = best;
    return best;
}

std::string ComponentRegistry::NameOf(const Component& c) {
    const ComponentType* t = TypeOf(c);
    return t ? t->name : std::string(typeid(c).name());
}

std::vector<std::string> ComponentRegistry::Names() {
    Registry& reg = Reg();
    std::lock_guard<std::recursive_mutex> lock(reg.mutex);
    std::vector<std::string> names;
    for (auto& t : reg.types) names.push_back(t->name);
    return names;
}

} // namespace engine
