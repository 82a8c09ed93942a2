/*
 * Supplies a skinned mesh's bounds and draws, sharing the triangle building with MeshRenderer.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/assets/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"

namespace engine {

Bounds SkinnedMeshRenderer::localBounds() const {
    // Bounds set by hand win even over a mesh assigned later.
    if (m_localBounds) return *m_localBounds;
    return sharedMesh ? sharedMesh->bounds : Bounds();
}

Bounds SkinnedMeshRenderer::bounds() const {
    Transform* t = rootBone.Get();
    // Without a usable root bone the object's own transform takes over.
    if (!t) t = transform();
    return t ? TransformBounds(t->localToWorldMatrix(), localBounds()) : localBounds();
}

void SkinnedMeshRenderer::SetRootBone(Transform* t) { rootBone = Ref<Transform>(t); }

std::vector<Transform*> SkinnedMeshRenderer::liveBones() const {
    std::vector<Transform*> out;
    // Keeps one entry per bone in order, whatever Get returns, so indexes match those of bones.
    for (const auto& b : bones) out.push_back(b.Get());
    return out;
}

void SkinnedMeshRenderer::BuildDraws(const RenderView&, std::vector<DrawBatch>& out) {
    Transform* t = transform();
    if (!sharedMesh || !t) return;
    MeshRenderer::AddMeshDraws(*sharedMesh, t->localToWorldMatrix(), sharedMaterials(), out);
}

} // namespace engine
