/*
 * Fills the ComponentRegistry with the drawing components, pairing each C++ type with the string
 * it is registered under.
 */
#include "engine/render/RenderTypes.h"

#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

// The strings are given by hand and do not follow the type names, so renaming a class leaves its
// registered name as it was, while editing a string changes the key. Renderer is registered
// although it is abstract.
void RegisterRenderTypes() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<Renderer>("Renderer");
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<MeshFilter>("MeshFilter");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<LineRenderer>("LineRenderer");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Register<ParticleSystemRenderer>("ParticleSystemRenderer");
}

} // namespace engine
