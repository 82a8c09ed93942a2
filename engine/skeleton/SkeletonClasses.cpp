#include "engine/skeleton/SkeletonClasses.h"

#include <mutex>

#include "engine/lua/ClassList.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonAnimator.h"
#include "engine/skeleton/SkeletonAssetKinds.h"
#include "engine/skeleton/SkeletonGraphic.h"

namespace engine {

void AddSkeletonClasses(lua::ClassList& classes) {
    static std::once_flag once;
    std::call_once(once, [] {
        skeleton::SkeletonAssetKinds::Register();
        ComponentRegistry::Register<skeleton::SkeletonRenderer>("SkeletonRenderer");
        ComponentRegistry::Register<skeleton::SkeletonAnimation>("SkeletonAnimation");
        ComponentRegistry::Register<skeleton::SkeletonAnimator>("SkeletonAnimator");
        ComponentRegistry::Register<skeleton::SkeletonGraphic>("SkeletonGraphic");
        ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    });
    classes.Add<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .Add<skeleton::SkeletonDataAsset>("SkeletonDataAsset")
        .Add<skeleton::SkeletonData>("SkeletonData")
        .Add<skeleton::Animation>("SkeletonAnimationClip")
        .Add<skeleton::Skin>("Skin")
        .Add<skeleton::Slot>("Slot")
        .Add<skeleton::Skeleton>("Skeleton")
        .Add<skeleton::TrackEntry>("TrackEntry")
        .Add<skeleton::AnimationState>("AnimationState")
        .Add<skeleton::SkeletonRenderer>("SkeletonRenderer")
        .Add<skeleton::SkeletonAnimation>("SkeletonAnimation")
        .Add<skeleton::SkeletonAnimator>("SkeletonAnimator")
        .Add<skeleton::SkeletonGraphic>("SkeletonGraphic");
}

} // namespace engine
