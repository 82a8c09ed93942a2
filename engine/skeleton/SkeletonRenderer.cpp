/*
 * Holds a skeleton instance made from the data asset and turns it into draw batches in world
 * space. BuildDraws takes the parts from SkeletonMesh, swaps in override materials and moves the
 * vertices by the object's transform; without a skeleton or a transform it adds nothing.
 */
#include "engine/skeleton/SkeletonRenderer.h"

#include "engine/runtime/Log.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonMesh.h"

namespace engine::skeleton {

void SkeletonRenderer::Initialize(bool overwrite) {
    if (m_skeleton && !overwrite) return;
    // With overwrite set and no asset, the old skeleton is dropped and the pointer becomes null.
    m_skeleton = skeletonDataAsset ? skeletonDataAsset->NewSkeleton(initialSkinName, this) : nullptr;
}

std::shared_ptr<Material> SkeletonRenderer::MaterialFor(const std::shared_ptr<Material>& source) const {
    auto it = customMaterialOverride.find(source);
    // An entry mapped to null counts as no override, so the source is drawn.
    return it != customMaterialOverride.end() && it->second ? it->second : source;
}

Bounds SkeletonRenderer::localBounds() const {
    float x0, y0, x1, y1;
    if (!m_skeleton || !m_skeleton->GetBounds(x0, y0, x1, y1)) return Bounds();
    // Corners become centre and size: x from -1 to 3 gives centre 1 and size 4.
    return Bounds(Vector3((x0 + x1) / 2, (y0 + y1) / 2, 0), Vector3(x1 - x0, y1 - y0, 0));
}

Bounds SkeletonRenderer::bounds() const {
    Transform* t = transform();
    return t ? TransformBounds(t->localToWorldMatrix(), localBounds()) : localBounds();
}

void SkeletonRenderer::BuildDraws(const RenderView&, std::vector<DrawBatch>& out) {
    Transform* t = transform();
    if (!m_skeleton || !t) return;
    const Matrix4x4 m = t->localToWorldMatrix();
    for (auto& part : SkeletonMesh::Build(*m_skeleton)) {
        if (part.indices.empty()) continue;
        DrawBatch batch;
        // Overrides apply after the parts are cut, so neighbouring parts given the same
        // replacement stay separate batches.
        batch.material = MaterialFor(part.material);
        batch.vertices.reserve(part.positions.size());
        for (std::size_t i = 0; i < part.positions.size(); ++i)
            batch.vertices.push_back({m.MultiplyPoint3x4(Vector3(part.positions[i].x, part.positions[i].y, 0)), part.uvs[i],
                                      part.colors[i]});
        batch.indices = std::move(part.indices);
        out.push_back(std::move(batch));
    }
}

} // namespace engine::skeleton
