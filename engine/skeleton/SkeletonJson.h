#pragma once
// Reads a skeleton file (JSON, format in engine/skeleton/README.md) into skeleton data, finding attachment
// pictures through a region lookup and scaling lengths and positions.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class SkeletonJson {
public:
    using RegionLookup = std::function<std::shared_ptr<AtlasRegion>(const std::string& path)>;

    // None, with the reason in error, for a file that is not a skeleton. Attachments whose region is missing
    // are left out with a warning.
    static std::shared_ptr<SkeletonData> Read(std::string_view json, const RegionLookup& regions, float scale,
                                              std::string* error = nullptr);
};

} // namespace engine::skeleton
