#pragma once
// Makes skeleton files and atlas texts loadable: the kinds "SkeletonData" and "SkeletonAtlas", and the same
// served from files stored as text (a ".json" skeleton, a ".txt" atlas), so that packages need no new
// file types.
#include <string>

#include "engine/assets/AssetLoadContext.h"

namespace engine::skeleton {

class SkeletonAssetKinds {
public:
    // Once per process; later calls do nothing.
    static void Register();
    // A reference written in a file, taken beside that file.
    static std::string Beside(const AssetLoadContext& context, const std::string& reference);
};

} // namespace engine::skeleton
