/*
 * Keeps two tables: shaders by name, which live with the run, and property ids, which live with
 * the process. A shader file is parsed by Load into a Shader with its declared properties, then
 * goes through Register into the same map that Find reads and ResetRegistry refills. Each table
 * has its own mutex, taken by the public functions and not by the helpers they call.
 */
#include "engine/assets/Shader.h"

#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"
#include "engine/runtime/RunState.h"

namespace engine {
namespace {

std::shared_ptr<Shader> MakeBuiltIn(const char* name, int queue, bool textured) {
    auto s = std::make_shared<Shader>(name, queue);
    if (textured) s->properties.push_back({"_MainTex", ShaderPropertyType::Texture, {0, 0, 0, 0}});
    s->properties.push_back({"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}});
    return s;
}

// The shaders known to this run: the built-ins, then those registered by files and bundles.
struct ShaderRegistry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Shader>> byName;

    // Takes no lock itself: ResetRegistry calls it with the mutex held, and a std::mutex must not
    // be locked twice by one thread.
    void PutBuiltIns() {
        for (auto s : {MakeBuiltIn("Sprites/Default", Shader::TRANSPARENT_QUEUE, true),
                       MakeBuiltIn("UI/Default", Shader::TRANSPARENT_QUEUE, true),
                       MakeBuiltIn("Unlit/Texture", Shader::GEOMETRY_QUEUE, true),
                       MakeBuiltIn("Unlit/Transparent", Shader::TRANSPARENT_QUEUE, true),
                       MakeBuiltIn("Unlit/Color", Shader::GEOMETRY_QUEUE, false),
                       MakeBuiltIn("KXShader/Color", Shader::TRANSPARENT_QUEUE, true)})
            byName[s->name] = s;
    }
    ShaderRegistry() { PutBuiltIns(); }
};

ShaderRegistry& Registry() { return RunState<ShaderRegistry>(); }

// Property ids name the same property for the whole process, as callers keep them (often in statics) across
// runs; the table only grows and holds nothing a run could leave behind.
struct PropertyIds {
    // Guards both containers, which have to grow together.
    std::mutex mutex;
    std::map<std::string, int> ids;
    std::vector<std::string> names;
};

PropertyIds& Properties() {
    // Built on first use, so an id can be asked for even while other statics are still being
    // initialised.
    static PropertyIds table;
    return table;
}

bool ParseType(const std::string& text, ShaderPropertyType& type) {
    static const std::map<std::string, ShaderPropertyType> types = {
        {"Color", ShaderPropertyType::Color},     {"Vector", ShaderPropertyType::Vector},
        {"Float", ShaderPropertyType::Float},     {"Range", ShaderPropertyType::Range},
        {"Texture", ShaderPropertyType::Texture}, {"Int", ShaderPropertyType::Int}};
    auto it = types.find(text);
    if (it == types.end()) return false;
    type = it->second;
    return true;
}

} // namespace

// The pointer leads into the properties vector, so adding or removing properties can leave it
// dangling.
const ShaderProperty* Shader::FindProperty(const std::string& propertyName) const {
    for (const auto& p : properties)
        if (p.name == propertyName) return &p;
    return nullptr;
}

std::shared_ptr<Shader> Shader::Find(const std::string& shaderName) {
    auto& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.byName.find(shaderName);
    // The shared_ptr is copied under the lock, so the caller's shader survives a later Unregister
    // or reset.
    return it == r.byName.end() ? nullptr : it->second;
}

void Shader::Register(std::shared_ptr<Shader> shader) {
    if (!shader || shader->name.empty()) return;
    auto& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // std::move is only a cast here; the name is read for the key before the assignment empties
    // the pointer.
    r.byName[shader->name] = std::move(shader);
}

void Shader::Unregister(const std::string& shaderName) {
    auto& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.byName.erase(shaderName);
}

void Shader::ResetRegistry() {
    auto& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.byName.clear();
    r.PutBuiltIns();
}

int Shader::PropertyToID(const std::string& propertyName) {
    auto& p = Properties();
    std::lock_guard<std::mutex> lock(p.mutex);
    // The next id is the current count of names, so an id is also its index in names. The first
    // two names get 0 and 1; asking for the first again adds nothing and returns 0.
    auto [it, added] = p.ids.emplace(propertyName, static_cast<int>(p.names.size()));
    if (added) p.names.push_back(propertyName);
    return it->second;
}

std::string Shader::PropertyNameFromID(int id) {
    auto& p = Properties();
    std::lock_guard<std::mutex> lock(p.mutex);
    return id >= 0 && static_cast<std::size_t>(id) < p.names.size() ? p.names[id] : std::string();
}

std::shared_ptr<Object> Shader::Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context) {
    // The last argument turns exceptions off; malformed text comes back as a discarded value,
    // tested next.
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error("Shader file " + context.path + " is not a JSON object");
        return nullptr;
    }
    auto shader = std::make_shared<Shader>(name);
    if (auto it = json.find("name"); it != json.end() && it->is_string() && !it->get<std::string>().empty())
        shader->name = it->get<std::string>();
    if (auto it = json.find("renderQueue"); it != json.end() && it->is_number_integer())
        shader->renderQueue = it->get<int>();
    if (auto it = json.find("properties"); it != json.end() && it->is_object()) {
        for (const auto& [propName, desc] : it->items()) {
            ShaderProperty p;
            p.name = propName;
            // One bad property rejects the whole shader. The type tests run from left to right, so
            // the text is fetched only once it is known to be a string.
            if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string() ||
                !ParseType(desc["type"].get<std::string>(), p.type)) {
                Log::Error("Shader " + shader->name + ": property " + propName + " has no known type");
                return nullptr;
            }
            if (auto d = desc.find("default"); d != desc.end()) {
                if (d->is_number()) {
                    p.defaultValue[0] = d->get<float>();
                } else if (d->is_array()) {
                    // Missing or non-numeric components stay 0 and extras are ignored: [1, 0.5]
                    // gives {1, 0.5, 0, 0}.
                    for (std::size_t i = 0; i < 4 && i < d->size(); ++i)
                        if ((*d)[i].is_number()) p.defaultValue[i] = (*d)[i].get<float>();
                }
            }
            shader->properties.push_back(std::move(p));
        }
    }
    // Comes last, so a file refused above leaves the registry as it was.
    Register(shader);
    return shader;
}

} // namespace engine
