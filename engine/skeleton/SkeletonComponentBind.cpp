/*
 * Binds the skeleton components for scripts. SkeletonAnimation and SkeletonAnimator add their own
 * members to those of SkeletonRenderer, while SkeletonGraphic stands on MaskableGraphic and so
 * repeats the asset, skin and skeleton entries itself. Skeletons and states are bound through the
 * getters that return shared pointers, so a script can hold one after the component has replaced
 * it.
 */
#include "engine/lua/ClassBuilder.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonAnimator.h"
#include "engine/skeleton/SkeletonGraphic.h"

namespace engine::skeleton {

void SkeletonRenderer::Bind(lua::ClassBuilder<SkeletonRenderer>& c) {
    c.Base<Renderer>();
    c.Field("skeletonDataAsset", &SkeletonRenderer::skeletonDataAsset);
    c.Field("initialSkinName", &SkeletonRenderer::initialSkinName);
    c.Property("valid", &SkeletonRenderer::valid);
    c.Property("skeleton", &SkeletonRenderer::sharedSkeleton);
    c.Method("Initialize", &SkeletonRenderer::Initialize);
    c.Method("SetMaterialOverride",
             [](SkeletonRenderer& r, const std::shared_ptr<Material>& source, const std::shared_ptr<Material>& replacement) {
                 // Overrides are keyed by the source material, so none as source is ignored; none
                 // as replacement takes the override away.
                 if (!source) return;
                 if (replacement) r.customMaterialOverride[source] = replacement;
                 else r.customMaterialOverride.erase(source);
             });
}

void SkeletonAnimation::Bind(lua::ClassBuilder<SkeletonAnimation>& c) {
    c.Base<SkeletonRenderer>();
    c.Field("animationName", &SkeletonAnimation::animationName);
    c.Field("loop", &SkeletonAnimation::loop);
    c.Field("timeScale", &SkeletonAnimation::timeScale);
    c.Property("state", &SkeletonAnimation::sharedState);
    // A second name for the same state, as on SkeletonGraphic.
    c.Property("AnimationState", &SkeletonAnimation::sharedState);
}

void SkeletonAnimator::Bind(lua::ClassBuilder<SkeletonAnimator>& c) {
    c.Base<SkeletonRenderer>();
    c.Method("Pose", &SkeletonAnimator::Pose);
}

void SkeletonGraphic::Bind(lua::ClassBuilder<SkeletonGraphic>& c) {
    c.Base<MaskableGraphic>();
    // Initialize reads the asset, skin and starting animation when it builds, so later changes to
    // these wait for Initialize(true).
    c.Field("skeletonDataAsset", &SkeletonGraphic::skeletonDataAsset);
    c.Field("initialSkinName", &SkeletonGraphic::initialSkinName);
    c.Field("startingAnimation", &SkeletonGraphic::startingAnimation);
    c.Field("startingLoop", &SkeletonGraphic::startingLoop);
    c.Field("timeScale", &SkeletonGraphic::timeScale);
    c.Field("meshScale", &SkeletonGraphic::meshScale);
    c.Property("overrideTexture", [](const SkeletonGraphic& g) { return g.overrideTexture; },
               [](SkeletonGraphic& g, std::shared_ptr<Texture> t) {
                   // The override decides mainTexture, so the material is marked dirty along with
                   // the mesh.
                   g.overrideTexture = std::move(t);
                   g.SetMaterialDirty();
                   g.SetVerticesDirty();
               });
    c.Property("valid", &SkeletonGraphic::valid);
    c.Property("skeleton", &SkeletonGraphic::sharedSkeleton);
    c.Property("state", &SkeletonGraphic::sharedState);
    c.Property("AnimationState", &SkeletonGraphic::sharedState);
    c.Method("Initialize", &SkeletonGraphic::Initialize);
    c.Method("SetNativeSize", &SkeletonGraphic::SetNativeSize);
}

} // namespace engine::skeleton
