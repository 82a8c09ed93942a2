#pragma once
// Registers the rendering components by name, with their serialised fields, so that templates and scenes can
// make them: Camera, Renderer, SpriteRenderer, MeshFilter, MeshRenderer, LineRenderer, ParticleSystem,
// ParticleSystemRenderer. Safe to call more than once.
namespace engine {

void RegisterRenderTypes();

} // namespace engine
