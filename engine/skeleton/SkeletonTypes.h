#pragma once
// Registers the skeleton asset kinds ("SkeletonData", "SkeletonAtlas") and the skeleton components by name
// (SkeletonRenderer, SkeletonAnimation, SkeletonAnimator, SkeletonGraphic, SkinnedMeshRenderer), so that
// bundles, templates and scenes can make them. Safe to call more than once.
namespace engine {

void RegisterSkeletonTypes();

} // namespace engine
