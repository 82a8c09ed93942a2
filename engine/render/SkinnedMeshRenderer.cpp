#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/assets/Material.h"
#include "engine/scene/Transform.h"

namespace engine {

Bounds SkinnedMeshRenderer::localBounds() const {
    if (m_localBounds) return *m_localBounds;
    return sharedMesh ? sharedMesh->bounds : Bounds();
}

Bounds SkinnedMeshRenderer::bounds() const {
    Transform* t = rootBone.Get();
    if (!t) t = transform();
    return t ? TransformBounds(t->localToWorldMatrix(), localBounds()) : localBounds();
}

void SkinnedMeshRenderer::SetRootBone(Transform* t) { rootBone = Ref<Transform>(t); }

std::vector<Transform*> SkinnedMeshRenderer::liveBones() const {
    std::vector<Transform*> out;
    for (const auto& b : bones) out.push_back(b.Get());
    return out;
}

void SkinnedMeshRenderer::BuildDraws(const RenderView&, std::vector<DrawBatch>& out) {
    Transform* t = transform();
    if (!sharedMesh || !t) return;
    const Mesh& mesh = *sharedMesh;
    const auto& materials = sharedMaterials();
    if (materials.empty() || mesh.vertices.empty()) return;
    const Matrix4x4 m = t->localToWorldMatrix();
    std::vector<DrawVertex> world;
    world.reserve(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
        world.push_back({m.MultiplyPoint3x4(mesh.vertices[i]), i < mesh.uv.size() ? mesh.uv[i] : Vector2(),
                         i < mesh.colors.size() ? mesh.colors[i] : Color::white});
    for (int s = 0; s < mesh.subMeshCount() && s < static_cast<int>(materials.size()); ++s) {
        if (!materials[static_cast<std::size_t>(s)]) continue;
        DrawBatch batch;
        batch.indices = mesh.GetTriangles(s);
        if (batch.indices.empty()) continue;
        batch.vertices = world;
        batch.material = materials[static_cast<std::size_t>(s)];
        out.push_back(std::move(batch));
    }
}

} // namespace engine
