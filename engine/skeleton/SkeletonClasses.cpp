/*
 * Puts the skeleton runtime's classes, and SkinnedMeshRenderer with them, on the list of script
 * classes in one chain. The strings are the names given to scripts and can differ from the C++
 * ones: Animation is listed as SkeletonAnimationClip. SkeletonRenderer comes before
 * SkeletonAnimation and SkeletonAnimator, which name it as their base.
 */
#include "engine/skeleton/SkeletonClasses.h"

#include "engine/lua/ClassList.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonAnimator.h"
#include "engine/skeleton/SkeletonGraphic.h"

namespace engine {

void AddSkeletonClasses(lua::ClassList& classes) {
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
