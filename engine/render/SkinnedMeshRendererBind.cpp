/*
 * Exposes the skinned renderer to Lua on top of the Renderer bindings: sharedMesh is bound by
 * member pointer, while rootBone and localBounds go through a getter and a setter.
 */
#include "engine/lua/ClassBuilder.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Transform.h"

namespace engine {

void SkinnedMeshRenderer::Bind(lua::ClassBuilder<SkinnedMeshRenderer>& c) {
    c.Base<Renderer>();
    c.Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
    c.Property("rootBone", &SkinnedMeshRenderer::rootBoneTransform, &SkinnedMeshRenderer::SetRootBone);
    c.Property("localBounds", &SkinnedMeshRenderer::localBounds, &SkinnedMeshRenderer::SetLocalBounds);
}

} // namespace engine
