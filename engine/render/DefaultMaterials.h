#pragma once
// The materials renderers start with, one of each for the process, made on first use.
#include <memory>

namespace engine {

class Material;

class DefaultMaterials {
public:
    // "Sprites/Default": sprites, lines and particles.
    static std::shared_ptr<Material> Sprite();
    // "UI/Default": graphics without a material of their own.
    static std::shared_ptr<Material> UI();
};

} // namespace engine
