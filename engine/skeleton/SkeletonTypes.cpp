/*
 * Registers the skeleton asset kinds and then the component types under their names, once per
 * process.
 */
#include "engine/skeleton/SkeletonTypes.h"

#include <mutex>

#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonAnimator.h"
#include "engine/skeleton/SkeletonAssetKinds.h"
#include "engine/skeleton/SkeletonGraphic.h"

namespace engine {

void RegisterSkeletonTypes() {
    static std::once_flag once;
    // Concurrent callers wait here until the first has finished, so the names are registered when
    // any call returns. If registration throws, the flag stays unset and the next call runs it
    // again.
    std::call_once(once, [] {
        skeleton::SkeletonAssetKinds::Register();
        ComponentRegistry::Register<skeleton::SkeletonRenderer>("SkeletonRenderer");
        ComponentRegistry::Register<skeleton::SkeletonAnimation>("SkeletonAnimation");
        ComponentRegistry::Register<skeleton::SkeletonAnimator>("SkeletonAnimator");
        ComponentRegistry::Register<skeleton::SkeletonGraphic>("SkeletonGraphic");
        ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    });
}

} // namespace engine
