// The renderers and the mesh filter: what scripts set on the things a camera draws.
#include "engine/lua/ClassBuilder.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

// Binds what the renderers have in common; the classes below name Renderer as their base and add
// only their own members.
void Renderer::Bind(lua::ClassBuilder<Renderer>& c) {
    c.Base<Component>();
    c.Property("enabled", &Renderer::enabled, &Renderer::SetEnabled);
    c.Field("sortingLayerID", &Renderer::sortingLayerID);
    c.Field("sortingOrder", &Renderer::sortingOrder);
    c.Field("forceRenderingOff", &Renderer::forceRenderingOff);
    c.Property("sortingLayerName", &Renderer::sortingLayerName, &Renderer::SetSortingLayerName);
    // Bound with a getter alone, like the visibility and bounds entries: the value is worked out
    // from the layer ID, so a script changes it through the ID or the name.
    c.Property("sortingLayerValue", &Renderer::sortingLayerValue);
    c.Property("isVisible", &Renderer::isVisible);
    c.Property("bounds", &Renderer::bounds);
    c.Property("localBounds", &Renderer::localBounds);
    // Reading this is not free of effects: the first read swaps slot 0 for a private copy. Scripts
    // that only want to look, or want to change the material for every user, should read
    // sharedMaterial.
    c.Property("material", &Renderer::material, &Renderer::SetMaterial);
    c.Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::SetSharedMaterial);
    c.Property("materials", &Renderer::materials, &Renderer::SetMaterials);
    // The lambda returns the list by value, so adding or removing entries in the result leaves the
    // renderer unchanged until the list is assigned back. The materials inside are still the
    // shared objects.
    c.Property("sharedMaterials", [](const Renderer& r) { return r.sharedMaterials(); },
               &Renderer::SetSharedMaterials);
}

void SpriteRenderer::Bind(lua::ClassBuilder<SpriteRenderer>& c) {
    c.Base<Renderer>();
    c.Field("sprite", &SpriteRenderer::sprite);
    c.Field("color", &SpriteRenderer::color);
    c.Field("flipX", &SpriteRenderer::flipX);
    c.Field("flipY", &SpriteRenderer::flipY);
    c.Field("drawMode", &SpriteRenderer::drawMode);
    // Goes through SetSize, while the members above are plain fields written directly.
    c.Property("size", &SpriteRenderer::size, &SpriteRenderer::SetSize);
}

void LineRenderer::Bind(lua::ClassBuilder<LineRenderer>& c) {
    c.Base<Renderer>();
    c.Field("startWidth", &LineRenderer::startWidth);
    c.Field("endWidth", &LineRenderer::endWidth);
    c.Field("widthMultiplier", &LineRenderer::widthMultiplier);
    c.Field("startColor", &LineRenderer::startColor);
    c.Field("endColor", &LineRenderer::endColor);
    c.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    c.Field("loop", &LineRenderer::loop);
    c.Field("alignment", &LineRenderer::alignment);
    // The points are reached through methods and this count, not as a field, so each change passes
    // through LineRenderer's own code.
    c.Property("positionCount", &LineRenderer::positionCount, &LineRenderer::SetPositionCount);
    c.Method("SetPosition", &LineRenderer::SetPosition);
    c.Method("GetPosition", &LineRenderer::GetPosition);
    c.Method("SetPositions", &LineRenderer::SetPositions);
    c.Method("GetPositions", [](const LineRenderer& r) { return r.GetPositions(); });
}

// Based on Component rather than Renderer, so sorting and material members are not bound for it.
void MeshFilter::Bind(lua::ClassBuilder<MeshFilter>& c) {
    c.Base<Component>();
    c.Field("sharedMesh", &MeshFilter::sharedMesh);
    // Unlike the sharedMesh field, this runs accessor code on both reading and writing.
    c.Property("mesh", &MeshFilter::mesh, &MeshFilter::SetMesh);
}

// Adds no script members of its own; what a mesh draws with comes from the Renderer materials.
void MeshRenderer::Bind(lua::ClassBuilder<MeshRenderer>& c) {
    c.Base<Renderer>();
}

void ParticleSystemRenderer::Bind(lua::ClassBuilder<ParticleSystemRenderer>& c) {
    c.Base<Renderer>();
}

} // namespace engine
