#pragma once
// What a renderer hands a camera: triangles in world space with the material to draw them with.
#include <memory>
#include <vector>

#include "engine/render/DrawVertex.h"

namespace engine {

class Material;
class Texture;

struct DrawBatch {
    std::vector<DrawVertex> vertices; // world space
    std::vector<int> indices;         // three per triangle
    std::shared_ptr<Material> material;
    // When set, drawn in place of the material's main texture (a sprite's texture).
    std::shared_ptr<Texture> mainTexture;
};

} // namespace engine
