#pragma once
// A shader is a name, a render queue and the properties it declares with their defaults; drawing belongs to
// the renderer. Shaders are found by name in one registry: a few built in, the rest registered from code or
// from ".shader" files (JSON) when they are loaded. The registry belongs to the running engine (a new Runtime
// starts with the built-ins alone); property ids are the process's.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetLoadContext.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Object.h"

namespace engine {

enum class ShaderPropertyType { Color = 0, Vector = 1, Float = 2, Range = 3, Texture = 4, Int = 5 };

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    std::array<float, 4> defaultValue{}; // a colour or vector; a float uses the first component
};

class Shader : public Object {
public:
    static void Bind(engine::lua::ClassBuilder<Shader>& c);

    static constexpr const char* KIND = "Shader";
    static constexpr int GEOMETRY_QUEUE = 2000;
    static constexpr int TRANSPARENT_QUEUE = 3000;

    Shader() = default;
    explicit Shader(std::string shaderName, int queue = GEOMETRY_QUEUE) : Object(std::move(shaderName)), renderQueue(queue) {}

    int renderQueue = GEOMETRY_QUEUE;
    std::vector<ShaderProperty> properties;

    bool isSupported() const { return true; }
    const ShaderProperty* FindProperty(const std::string& propertyName) const;

    // None for an unknown name.
    static std::shared_ptr<Shader> Find(const std::string& shaderName);
    // Replaces a shader of the same name.
    static void Register(std::shared_ptr<Shader> shader);
    static void Unregister(const std::string& shaderName);
    // Drops everything registered and puts the built-in shaders back.
    static void ResetRegistry();

    // One id per property name for the process.
    static int PropertyToID(const std::string& propertyName);
    static std::string PropertyNameFromID(int id);

    // {"name": ..., "renderQueue": ..., "properties": {"_Color": {"type": "Color", "default": [1,1,1,1]}}};
    // the loaded shader is registered under its name.
    static std::shared_ptr<Object> Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context);
};

} // namespace engine
