#pragma once
// Draws the mesh of the object's mesh filter: sub-mesh i with material i (sub-meshes without a material are
// not drawn), vertex colours white where the mesh has none. Both faces of every triangle are drawn.
#include "engine/lua/BindFwd.h"
#include "engine/render/Renderer.h"

namespace engine {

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
};

} // namespace engine
