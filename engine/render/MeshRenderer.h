#pragma once
// Draws the mesh of the object's mesh filter: sub-mesh i with material i (sub-meshes without a material are
// not drawn), vertex colours white where the mesh has none. Both faces of every triangle are drawn.
#include "engine/lua/BindFwd.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <vector>

namespace engine {
class Material;
class Mesh;
struct Matrix4x4;

class MeshRenderer : public Renderer {
public:
    static void Bind(engine::lua::ClassBuilder<MeshRenderer>& c);
    Bounds localBounds() const override;
    Bounds bounds() const override;
    void BuildDraws(const RenderView& view, std::vector<DrawBatch>& out) override;

    template <class V>
    void VisitFields(V& v) {
        Renderer::VisitFields(v);
    }

    // One batch per sub-mesh that has a material, the vertices placed by the given matrix.
    static void AddMeshDraws(const Mesh& mesh, const Matrix4x4& localToWorld,
                             const std::vector<std::shared_ptr<Material>>& materials, std::vector<DrawBatch>& out);
};

} // namespace engine
