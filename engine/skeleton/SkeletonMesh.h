#pragma once
// The triangles a posed skeleton shows, in skeleton space and draw order, cut into runs of one material;
// the scene renderer and the UI graphic each place them in their own space.
#include <memory>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine::skeleton {

class Skeleton;

struct SkeletonMeshPart {
    std::shared_ptr<Material> material;
    std::vector<Vector2> positions;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<int> indices; // three per triangle
};

class SkeletonMesh {
public:
    // The skeleton's world transform must be current. Attachments without a material are skipped.
    static std::vector<SkeletonMeshPart> Build(const Skeleton& skeleton);
};

} // namespace engine::skeleton
