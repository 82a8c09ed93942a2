#pragma once
// A sprite sheet made in the editor and stored in a package: the asset path of the encoded picture, how it
// was trimmed, and the sprites cut from it. Stored as JSON of its fields (kind "DynamicAssetData").
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetLoadContext.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Rect.h"
#include "engine/scene/Object.h"
#include "packages/records/SharedRecord.h"
#include "packages/dynamic/SpriteInfo.h"
#include "packages/dynamic/TrimInfo.h"

class DynamicAssetData : public engine::Object {
public:
    static constexpr const char* KIND = "DynamicAssetData";

    std::string path;
    std::shared_ptr<TrimInfo> trimInfo;
    std::vector<std::shared_ptr<SpriteInfo>> sprites;
    std::map<std::string, std::shared_ptr<engine::Sprite>> mSpriteDict; // not stored

    int Count() const { return static_cast<int>(sprites.size()); }
    bool IsTrimValid() const { return trimInfo && trimInfo->originWidth != 0 && trimInfo->originHeight != 0; }
    bool Contains(const std::string& name) const;
    // The first unnamed entry when there is one, else the first entry of that name.
    std::shared_ptr<SpriteInfo> GetSpriteInfo(const std::string& name);
    // Entries whose lower-cased names hold every blank-separated word of match; the list itself for "".
    std::vector<std::shared_ptr<SpriteInfo>> GetListOfSprites(const std::string& match) const;
    std::shared_ptr<engine::Sprite> GetSprite(const std::string& spriteName, const std::shared_ptr<engine::Texture2D>& texture);
    std::shared_ptr<engine::Sprite> GetSprite(const std::shared_ptr<SpriteInfo>& spriteInfo,
                                              const std::shared_ptr<engine::Texture2D>& texture);
    std::shared_ptr<SpriteInfo> RectAt(int index) const;
    void Remove(const std::shared_ptr<SpriteInfo>& selected);
    void Remove(const std::vector<std::shared_ptr<SpriteInfo>>& selected);
    void Add(const std::string& name, const engine::Rect& rect, const std::string& guid);

    template <class V>
    void VisitFields(V& v) {
        v("path", path);
        v("trimInfo", trimInfo);
        v("sprites", sprites);
    }

    // The stored JSON; registered as an asset kind, also served from a text or data asset.
    static std::shared_ptr<engine::Object> Load(const std::string& name, std::string_view bytes,
                                                const engine::AssetLoadContext& context);
    static void RegisterKind();

    static void Bind(engine::lua::ClassBuilder<DynamicAssetData>& c);
};
