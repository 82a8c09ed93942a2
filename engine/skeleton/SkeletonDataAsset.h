#pragma once
// Skeleton data as an asset: the skeleton file with the atlases its attachments are found in and the scale
// (world units per skeleton unit) applied when reading it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetLoadContext.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Object.h"
#include "engine/skeleton/AtlasAsset.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class SkeletonDataAsset : public Object {
public:
    static void Bind(engine::lua::ClassBuilder<SkeletonDataAsset>& c);

    static constexpr const char* KIND = "SkeletonData";

    SkeletonDataAsset() = default;
    // Data made in code: the asset hands it out as it is.
    explicit SkeletonDataAsset(std::shared_ptr<SkeletonData> data) : m_data(std::move(data)) {}

    std::vector<std::shared_ptr<AtlasAsset>> atlasAssets;
    float scale = 0.01f;
    // The skeleton file; read on first use of GetSkeletonData.
    std::string skeletonJson;

    // Reads the data once (again after Clear); none with an error logged when the file cannot be read.
    std::shared_ptr<SkeletonData> GetSkeletonData();
    void Clear() { m_data.reset(); }
    // A new instance showing the named skin (empty or "default": the default skin alone); none, with an
    // error naming the owner, when there is no data.
    std::shared_ptr<Skeleton> NewSkeleton(const std::string& skinName, const Object* owner = nullptr);
    // The first region of that name in the atlases, in order.
    std::shared_ptr<AtlasRegion> FindRegion(const std::string& regionName) const;

    // {"skeleton": skeleton file path, "atlases": [atlas paths], "scale": number}, paths beside this file.
    static std::shared_ptr<Object> Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context);

private:
    std::shared_ptr<SkeletonData> m_data;
};

} // namespace engine::skeleton
