/*
 * Turns the live particles into a single batch of quads, rebuilt on each BuildDraws call from the
 * system on the same object. Both the bounds and the quads place particles through ToWorld, so
 * they agree on the simulation space.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include "engine/render/DefaultMaterials.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// World-space particles already hold world positions; applying the object's matrix would move them
// twice.
Matrix4x4 ToWorld(const ParticleSystem& ps) {
    Transform* t = ps.transform();
    if (!t || ps.main.simulationSpace == ParticleSystemSimulationSpace::World) return Matrix4x4::identity;
    return t->localToWorldMatrix();
}

} // namespace

ParticleSystemRenderer::ParticleSystemRenderer() { SetSharedMaterial(DefaultMaterials::Sprite()); }

Bounds ParticleSystemRenderer::bounds() const {
    ParticleSystem* ps = GetComponent<ParticleSystem>();
    if (!ps || ps->particles().empty()) return Renderer::bounds();
    Matrix4x4 m = ToWorld(*ps);
    // Starts at the first particle rather than the origin, which would stretch the box of a
    // distant system.
    Bounds b(m.MultiplyPoint3x4(ps->particles().front().position), Vector3::zero);
    for (const Particle& p : ps->particles()) {
        Vector3 w = m.MultiplyPoint3x4(p.position);
        b.Encapsulate(Bounds(w, Vector3(p.startSize, p.startSize, p.startSize)));
    }
    return b;
}

void ParticleSystemRenderer::BuildDraws(const RenderView& view, std::vector<DrawBatch>& out) {
    ParticleSystem* ps = GetComponent<ParticleSystem>();
    if (!ps || ps->particles().empty()) return;
    Matrix4x4 m = ToWorld(*ps);
    DrawBatch batch;
    batch.vertices.reserve(ps->particles().size() * 4);
    batch.indices.reserve(ps->particles().size() * 6);
    for (const Particle& p : ps->particles()) {
        Vector3 c = m.MultiplyPoint3x4(p.position);
        // Half the size each way: size 2 reaches 1 from the centre.
        Vector3 r = view.right * (p.startSize * 0.5f), u = view.up * (p.startSize * 0.5f);
        // Taken before the corners are added: the second particle starts at 4 and gets indices 4,
        // 5, 6 and 4, 6, 7.
        int base = static_cast<int>(batch.vertices.size());
        batch.vertices.push_back({c - r - u, Vector2(0, 0), p.startColor});
        batch.vertices.push_back({c - r + u, Vector2(0, 1), p.startColor});
        batch.vertices.push_back({c + r + u, Vector2(1, 1), p.startColor});
        batch.vertices.push_back({c + r - u, Vector2(1, 0), p.startColor});
        batch.indices.insert(batch.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    batch.material = sharedMaterial();
    out.push_back(std::move(batch));
}

} // namespace engine
