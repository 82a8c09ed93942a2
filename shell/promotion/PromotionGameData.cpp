/*
 * Turns the partner server's JSON text into game objects and formats one of them for the log.
 */
#include "shell/promotion/PromotionGameData.h"

#include "core/services/JSONArray.h"
#include "core/services/JSONObject.h"

std::string PromotionGameData::ToString() const {
    return "游戏名字 " + GameName + " 游戏路径 " + GamePackageUrl + " 游戏图标 " + GameIcon;
}

namespace {

// A missing or null key reads as an empty string, so an entry that lacks a field is still kept.
std::string TextAt(const JSONObject& item, const char* key) {
    JSONObject::Value v = item.Opt(std::string(key));
    return v.IsNull() ? std::string() : JSONObject::TextOf(v);
}

} // namespace

std::vector<std::shared_ptr<PromotionGameData>> PromotionGameData::ParseList(const std::string& answer) {
    JSONObject root(answer);
    std::shared_ptr<JSONArray> info = root.Get(std::string("info")).AsArray();
    if (!info) throw JSONException("JSONObject[\"info\"] is not a JSONArray.");
    std::vector<std::shared_ptr<PromotionGameData>> games;
    for (const JSONObject::Value& element : info->myArrayList) {
        std::shared_ptr<JSONObject> item = element.AsObject();
        // Each earlier element added one game, so the list size is the index of the failing one: a
        // bad third element is reported as JSONArray[2].
        if (!item) throw JSONException("JSONArray[" + std::to_string(games.size()) + "] is not a JSONObject.");
        auto game = std::make_shared<PromotionGameData>();
        game->GameName = TextAt(*item, "Description");
        game->GamePath = TextAt(*item, "PromoUrl");
        game->GamePackageUrl = TextAt(*item, "Tag");
        game->GameIcon = TextAt(*item, "FilePath");
        games.push_back(std::move(game));
    }
    // The caller gets a list only when every element was an object; one bad element throws and the
    // games read before it are dropped.
    return games;
}
