/*
 * Each accessor hands out one shared Material held in a function-local static, so a change made
 * through one returned pointer shows in everything that draws with that material.
 */
#include "engine/render/DefaultMaterials.h"

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"

namespace engine {
namespace {

std::shared_ptr<Material> Make(const char* shaderName, const char* materialName) {
    auto m = std::make_shared<Material>(Shader::Find(shaderName));
    m->name = materialName;
    return m;
}

} // namespace

std::shared_ptr<Material> DefaultMaterials::Sprite() {
    static const std::shared_ptr<Material> m = Make("Sprites/Default", "Sprites-Default");
    return m;
}

std::shared_ptr<Material> DefaultMaterials::UI() {
    static const std::shared_ptr<Material> m = Make("UI/Default", "Default UI Material");
    return m;
}

} // namespace engine
