/*
 * Draws the mesh of the MeshFilter on the same object. BuildDraws fetches mesh, transform and
 * materials, and AddMeshDraws appends one batch for each submesh that has both a material and
 * triangles.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

Bounds MeshRenderer::localBounds() const {
    MeshFilter* f = GetComponent<MeshFilter>();
    return f && f->sharedMesh ? f->sharedMesh->bounds : Bounds();
}

Bounds MeshRenderer::bounds() const {
    Transform* t = transform();
    // Without a transform the local box is returned unchanged.
    return t ? TransformBounds(t->localToWorldMatrix(), localBounds()) : localBounds();
}

void MeshRenderer::BuildDraws(const RenderView&, std::vector<DrawBatch>& out) {
    MeshFilter* f = GetComponent<MeshFilter>();
    Transform* t = transform();
    if (!f || !f->sharedMesh || !t) return;
    AddMeshDraws(*f->sharedMesh, t->localToWorldMatrix(), sharedMaterials(), out);
}

void MeshRenderer::AddMeshDraws(const Mesh& mesh, const Matrix4x4& localToWorld,
                                const std::vector<std::shared_ptr<Material>>& materials, std::vector<DrawBatch>& out) {
    if (materials.empty() || mesh.vertices.empty()) return;
    std::vector<DrawVertex> world;
    world.reserve(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2();
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white;
        world.push_back({localToWorld.MultiplyPoint3x4(mesh.vertices[i]), uv, c});
    }
    int subMeshes = mesh.subMeshCount();
    // Submesh s uses material s, and the shorter list sets the limit: 3 submeshes with 2 materials
    // draw only the first two. A null material skips its submesh without shifting the others.
    for (int s = 0; s < subMeshes && s < static_cast<int>(materials.size()); ++s) {
        if (!materials[static_cast<std::size_t>(s)]) continue;
        DrawBatch batch;
        batch.indices = mesh.GetTriangles(s);
        if (batch.indices.empty()) continue;
        // Each batch gets the full vertex list because the submesh's indices count from the start
        // of the mesh's vertices.
        batch.vertices = world;
        batch.material = materials[static_cast<std::size_t>(s)];
        out.push_back(std::move(batch));
    }
}

} // namespace engine
