#pragma once
// Draws the particles of the object's particle system as squares facing the camera, each its start size
// across and tinted by its start colour.
#include "engine/lua/BindFwd.h"
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystemRenderer : public Renderer {
public:
    static void Bind(engine::lua::ClassBuilder<ParticleSystemRenderer>& c);
    ParticleSystemRenderer();

    Bounds bounds() const override;
    void BuildDraws(const RenderView& view, std::vector<DrawBatch>& out) override;

    template <class V>
    void VisitFields(V& v) {
        Renderer::VisitFields(v);
    }
};

} // namespace engine
