/*
 * Keeps one process-wide table from shader names to kernels, guarded by a single mutex.
 * Registration replaces entries, Find looks them up and falls back to the plain kernel, and Reset
 * rebuilds the starting set. Kernels are handed out as shared pointers to const, so one already
 * fetched stays valid after its name is replaced or removed.
 */
#include "engine/render/ShaderKernelRegistry.h"

#include <map>
#include <mutex>
#include <set>

#include "engine/assets/Material.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

// Leaves function empty, since Shade handles these kinds by itself; a Custom kernel made here
// would draw nothing.
std::shared_ptr<const ShaderKernel> MakeBuiltIn(const std::string& name, ShaderKernelKind kind) {
    auto k = std::make_shared<ShaderKernel>();
    k->name = name;
    k->kind = kind;
    return k;
}

struct KernelTable {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const ShaderKernel>> byName;
    std::set<std::string> warned;
    // Held apart from byName so that the fallback does not depend on what the map contains.
    std::shared_ptr<const ShaderKernel> plain;

    KernelTable() { PutBuiltIns(); }
    // Takes no lock itself: the constructor runs before the table is shared, and Reset already
    // holds the mutex, which must not be locked twice by one thread.
    void PutBuiltIns() {
        byName.clear();
        warned.clear();
        plain = MakeBuiltIn(ShaderKernelRegistry::PLAIN, ShaderKernelKind::Textured);
        byName[plain->name] = plain;
        for (const char* n : {ShaderKernelRegistry::TINTED, ShaderKernelRegistry::UI_DEFAULT, "Unlit/Transparent"})
            byName[n] = MakeBuiltIn(n, ShaderKernelKind::Tinted);
        byName["Unlit/Color"] = MakeBuiltIn("Unlit/Color", ShaderKernelKind::Colored);
        byName[ShaderKernelRegistry::COPY] = MakeBuiltIn(ShaderKernelRegistry::COPY, ShaderKernelKind::Copy);
    }
};

KernelTable& Table() {
    // Built on first use, and the language makes that initialisation thread-safe, so other static
    // initialisers may register kernels.
    static KernelTable table;
    return table;
}

} // namespace

void ShaderKernelRegistry::Register(const std::string& shaderName, ShaderKernelFunction kernel) {
    if (!kernel) return;
    auto k = std::make_shared<ShaderKernel>();
    k->name = shaderName;
    k->kind = ShaderKernelKind::Custom;
    k->function = std::move(kernel);
    auto& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.byName[shaderName] = std::move(k);
    // Forgets the earlier warning, so if this name is later unregistered, the next lookup warns
    // again.
    t.warned.erase(shaderName);
}

void ShaderKernelRegistry::RegisterKind(const std::string& shaderName, ShaderKernelKind kind) {
    // Custom needs a function, which this call cannot supply; Register is the way to add one.
    if (kind == ShaderKernelKind::Custom) return;
    auto& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.byName[shaderName] = MakeBuiltIn(shaderName, kind);
    t.warned.erase(shaderName);
}

void ShaderKernelRegistry::Unregister(const std::string& shaderName) {
    auto& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (shaderName == PLAIN) return; // the fallback must stay
    t.byName.erase(shaderName);
}

bool ShaderKernelRegistry::Has(const std::string& shaderName) {
    auto& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.byName.count(shaderName) > 0;
}

std::vector<std::string> ShaderKernelRegistry::Names() {
    auto& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::vector<std::string> names;
    // Names come out sorted, because the map is ordered by key.
    for (const auto& [name, k] : t.byName) names.push_back(name);
    return names;
}

std::shared_ptr<const ShaderKernel> ShaderKernelRegistry::Find(const std::string& shaderName) {
    auto& t = Table();
    bool warn = false;
    std::shared_ptr<const ShaderKernel> plain;
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        auto it = t.byName.find(shaderName);
        if (it != t.byName.end()) return it->second;
        // insert reports true only for a name not yet in the set, so repeated lookups of one
        // unknown shader, such as once per draw, log a single line.
        warn = t.warned.insert(shaderName).second;
        plain = t.plain;
    }
    // Logged after the lock is released, so other threads are not held up by the log and logging
    // code may use the registry.
    if (warn) Log::Warning("No drawing kernel for the shader \"" + shaderName + "\"; it draws as " + PLAIN);
    return plain;
}

std::shared_ptr<const ShaderKernel> ShaderKernelRegistry::ForMaterial(const Material* material) {
    // Checked here so that a missing shader gets the plain kernel without a warning, unlike an
    // unknown name.
    if (!material || !material->shader) return Plain();
    return Find(material->shader->name);
}

std::shared_ptr<const ShaderKernel> ShaderKernelRegistry::Plain() {
    auto& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.plain;
}

void ShaderKernelRegistry::Reset() {
    auto& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.PutBuiltIns();
}

} // namespace engine
