/*
 * Keeps the layers as one list of name and id pairs, in which the position is the draw order and
 * the id is the handle callers hold. Each method takes the state's mutex for its whole scan, so a
 * lookup can't see a half-made change.
 */
#include "engine/ui/SortingLayer.h"

#include <mutex>

#include "engine/runtime/RunState.h"

namespace engine {

namespace {
struct Layers {
    std::mutex lock;
    std::vector<std::pair<std::string, int>> ordered{{"Default", 0}}; // name, id; bottom first
    // Id 0 belongs to "Default", so the first added layer gets 1.
    int nextId = 1;
};
// The run's layers: a new runtime starts with "Default" alone.
Layers& State() { return RunState<Layers>(); }
} // namespace

int SortingLayer::Add(const std::string& name) {
    Layers& s = State();
    std::lock_guard lock(s.lock);
    for (auto& [n, id] : s.ordered)
        if (n == name) return id;
    int id = s.nextId++;
    s.ordered.emplace_back(name, id);
    return id;
}

int SortingLayer::NameToID(const std::string& name) {
    Layers& s = State();
    std::lock_guard lock(s.lock);
    for (auto& [n, id] : s.ordered)
        if (n == name) return id;
    // The caller can't tell an unknown name from "Default" by this result.
    return 0;
}

std::string SortingLayer::IDToName(int id) {
    Layers& s = State();
    std::lock_guard lock(s.lock);
    for (auto& [n, i] : s.ordered)
        if (i == id) return n;
    return "Default";
}

int SortingLayer::GetLayerValueFromID(int id) {
    Layers& s = State();
    std::lock_guard lock(s.lock);
    for (size_t i = 0; i < s.ordered.size(); ++i)
        if (s.ordered[i].second == id) return static_cast<int>(i);
    // An id not in the list takes the position of the default layer.
    for (size_t i = 0; i < s.ordered.size(); ++i)
        if (s.ordered[i].second == 0) return static_cast<int>(i);
    return 0;
}

bool SortingLayer::IsValid(int id) {
    Layers& s = State();
    std::lock_guard lock(s.lock);
    for (auto& [n, i] : s.ordered)
        if (i == id) return true;
    return false;
}

std::vector<std::string> SortingLayer::layerNames() {
    Layers& s = State();
    std::lock_guard lock(s.lock);
    std::vector<std::string> out;
    for (auto& [n, id] : s.ordered) out.push_back(n);
    return out;
}

void SortingLayer::Reset() {
    Layers& s = State();
    std::lock_guard lock(s.lock);
    s.ordered = {{"Default", 0}};
    // Numbering restarts as well, so an id kept from before a reset may later name a different
    // layer.
    s.nextId = 1;
}

} // namespace engine
