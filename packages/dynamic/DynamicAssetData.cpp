/*
 * Keeps a sprite sheet's list of cut-out sprites and turns its entries into drawable sprites on
 * demand. A sheet comes from stored JSON through Load, which the asset registry calls directly or
 * by way of a text or data asset. Lookups walk the list in order and skip null slots, so the first
 * match wins. Built sprites are shared through mSpriteDict, keyed by sprite name. RegisterKind has
 * to run before the registry can load this kind.
 */
#include "packages/dynamic/DynamicAssetData.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <sstream>

#include "engine/assets/AssetKindRegistry.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Log.h"

namespace {

std::string Lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return s;
}

} // namespace

bool DynamicAssetData::Contains(const std::string& name) const {
    return std::any_of(sprites.begin(), sprites.end(), [&](const auto& s) { return s && s->name == name; });
}

// Two passes make an unnamed entry win wherever it stands: with names "a" and "", asking for "a"
// gives the second entry.
std::shared_ptr<SpriteInfo> DynamicAssetData::GetSpriteInfo(const std::string& name) {
    for (const auto& s : sprites)
        if (s && s->name.empty()) return s;
    for (const auto& s : sprites)
        if (s && s->name == name) return s;
    return nullptr;
}

std::vector<std::shared_ptr<SpriteInfo>> DynamicAssetData::GetListOfSprites(const std::string& match) const {
    // This returns a copy of the vector with null and unnamed entries still in it; the filtered
    // path below drops both.
    if (match.empty()) return sprites;
    std::vector<std::string> words;
    std::istringstream in(Lower(match));
    for (std::string w; in >> w;) words.push_back(w);
    std::vector<std::shared_ptr<SpriteInfo>> out;
    for (const auto& s : sprites) {
        if (!s || s->name.empty()) continue;
        const std::string lower = Lower(s->name);
        // Word order does not matter: "Red btn" becomes "red" and "btn", and both occur in
        // "btn_red_01". A match of blanks alone gives no words, and all_of over nothing is true,
        // so the named entries all pass.
        if (std::all_of(words.begin(), words.end(), [&](const std::string& w) { return lower.find(w) != std::string::npos; }))
            out.push_back(s);
    }
    return out;
}

std::shared_ptr<engine::Sprite> DynamicAssetData::GetSprite(const std::string& spriteName,
                                                            const std::shared_ptr<engine::Texture2D>& texture) {
    // find is used rather than operator[], so a miss leaves no empty entry behind. The texture
    // argument matters only when the sprite still has to be built.
    if (auto it = mSpriteDict.find(spriteName); it != mSpriteDict.end() && it->second) return it->second;
    for (const auto& s : sprites)
        if (s && s->name == spriteName) return GetSprite(s, texture);
    return nullptr;
}

std::shared_ptr<engine::Sprite> DynamicAssetData::GetSprite(const std::shared_ptr<SpriteInfo>& spriteInfo,
                                                            const std::shared_ptr<engine::Texture2D>& texture) {
    if (!spriteInfo) return nullptr;
    if (auto it = mSpriteDict.find(spriteInfo->name); it != mSpriteDict.end() && it->second) return it->second;
    // Passing false lets the entry hand back a sprite it already built, so there are two levels of
    // reuse: the entry's own sprite and this dictionary.
    std::shared_ptr<engine::Sprite> made = spriteInfo->CreateSprite(texture, false);
    // Only a real sprite is remembered. A call that fails for want of a texture can therefore
    // succeed later, when one is given.
    if (made) mSpriteDict[spriteInfo->name] = made;
    return made;
}

std::shared_ptr<SpriteInfo> DynamicAssetData::RectAt(int index) const {
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (index < 0 || index >= static_cast<int>(sprites.size())) return nullptr;
    return sprites[static_cast<std::size_t>(index)];
}

void DynamicAssetData::Remove(const std::shared_ptr<SpriteInfo>& selected) {
    // Entries are compared by pointer, not by name: another record with an equal name stays, and a
    // pointer that is not in the list changes nothing.
    auto it = std::find(sprites.begin(), sprites.end(), selected);
    if (it != sprites.end()) sprites.erase(it);
}

// The argument must be a separate vector from sprites, since each removal shifts that list. The
// result of GetListOfSprites is a copy and fits.
void DynamicAssetData::Remove(const std::vector<std::shared_ptr<SpriteInfo>>& selected) {
    for (const auto& s : selected) Remove(s);
}

// Updates the first entry of that name or appends a new one. An update leaves border, pivot and
// the other fields alone; a new entry starts with their defaults, such as a pivot of 0.5, 0.5.
void DynamicAssetData::Add(const std::string& name, const engine::Rect& rect, const std::string& guid) {
    for (const auto& s : sprites) {
        if (s && s->name == name) {
            s->rect = rect;
            s->textureGUID = guid;
            return;
        }
    }
    auto entry = std::make_shared<SpriteInfo>();
    entry->name = name;
    entry->rect = rect;
    entry->textureGUID = guid;
    sprites.push_back(std::move(entry));
}

std::shared_ptr<engine::Object> DynamicAssetData::Load(const std::string& name, std::string_view bytes,
                                                       const engine::AssetLoadContext&) {
    auto data = std::make_shared<DynamicAssetData>();
    std::string error;
    if (!engine::serial::FromText(bytes, *data, &error)) {
        engine::Log::Error("DynamicAssetData " + name + " cannot be read: " + error);
        return nullptr;
    }
    // The name is not among the visited fields, so it comes from the caller after parsing.
    data->name = name;
    return data;
}

void DynamicAssetData::RegisterKind() {
    static std::once_flag once;
    // call_once lets repeated or concurrent calls register the kind and its two conversions a
    // single time.
    std::call_once(once, [] {
        engine::AssetKindRegistry::Register<DynamicAssetData>(KIND, &DynamicAssetData::Load);
        engine::AssetKindRegistry::RegisterConversion(
            engine::TextAsset::KIND, KIND,
            [](const std::shared_ptr<engine::Object>& stored, const engine::AssetLoadContext& context) -> std::shared_ptr<engine::Object> {
                // The cast gives null when the stored object is of another type, and the
                // conversion then answers null instead of parsing.
                auto text = std::dynamic_pointer_cast<engine::TextAsset>(stored);
                return text ? Load(text->name, text->bytes(), context) : nullptr;
            });
        engine::AssetKindRegistry::RegisterConversion(
            engine::DataAsset::KIND, KIND,
            [](const std::shared_ptr<engine::Object>& stored, const engine::AssetLoadContext& context) -> std::shared_ptr<engine::Object> {
                auto doc = std::dynamic_pointer_cast<engine::DataAsset>(stored);
                return doc ? Load(doc->name, doc->text(), context) : nullptr;
            });
    });
}

void DynamicAssetData::Bind(engine::lua::ClassBuilder<DynamicAssetData>& c) {
    using Info = std::shared_ptr<SpriteInfo>;
    using Texture = std::shared_ptr<engine::Texture2D>;
    c.Base<engine::Object>();
    c.Constructor([] { return std::make_shared<DynamicAssetData>(); });
    c.Field("path", &DynamicAssetData::path);
    c.Field("trimInfo", &DynamicAssetData::trimInfo);
    c.Field("sprites", &DynamicAssetData::sprites);
    c.Property("Count", &DynamicAssetData::Count);
    c.Property("IsTrimValid", &DynamicAssetData::IsTrimValid);
    c.Method("Contains", &DynamicAssetData::Contains);
    c.Method("GetSpriteInfo", &DynamicAssetData::GetSpriteInfo);
    c.Method("GetListOfSprites", &DynamicAssetData::GetListOfSprites);
    // GetSprite and Remove are overloaded, so a bare member pointer would be ambiguous; the
    // lambdas pick one overload each by their parameter types.
    c.Method("GetSprite", [](DynamicAssetData& d, const std::string& n, Texture t) { return d.GetSprite(n, t); });
    c.Method("GetSprite", [](DynamicAssetData& d, Info i, Texture t) { return d.GetSprite(i, t); });
    c.Method("RectAt", &DynamicAssetData::RectAt);
    c.Method("Remove", [](DynamicAssetData& d, Info i) { d.Remove(i); });
    c.Method("Remove", [](DynamicAssetData& d, std::vector<Info> list) { d.Remove(list); });
    c.Method("Add", &DynamicAssetData::Add);
}
