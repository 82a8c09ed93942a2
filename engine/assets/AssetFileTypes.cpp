/*
 * Maps file names to the kind they are stored as by scanning one fixed table. A path is first
 * checked for the import-settings suffix, then reduced to its lower-case extension and looked up;
 * an empty string means no asset.
 */
#include "engine/assets/AssetFileTypes.h"

#include "engine/assets/AssetPath.h"

namespace engine {

const std::vector<AssetFileTypes::Entry>& AssetFileTypes::Table() {
    // Built on the first call; the reference stays good for the whole run.
    static const std::vector<Entry> table = {
        {".png", "Texture2D"},     {".jpg", "Texture2D"},     {".jpeg", "Texture2D"},
        {".txt", "TextAsset"},     {".json", "TextAsset"},    {".bytes", "TextAsset"},
        {".lua", "TextAsset"},     {".xml", "TextAsset"},     {".csv", "TextAsset"},
        {".wav", "AudioClip"},     {".ogg", "AudioClip"},     {".mp3", "AudioClip"},
        {".prefab", "GameObject"}, {".scene", "Scene"},       {".mat", "Material"},
        {".shader", "Shader"},     {".asset", "DataAsset"},   {".ttf", "Font"},
        {".otf", "Font"},          {".fontsettings", "Font"}, {".anim", "AnimationCurve"},
        {".curve", "AnimationCurve"}, {".mesh", "Mesh"},
        {".spriteatlas", "SpriteAtlas"},
    };
    return table;
}

std::string AssetFileTypes::KindForExtension(const std::string& extension) {
    std::string ext = AssetPath::ToLower(extension);
    for (const Entry& e : Table())
        if (ext == e.extension) return e.kind;
    return {};
}

std::string AssetFileTypes::KindForPath(const std::string& path) {
    // Must come before the lookup: "icon.png.meta.json" has the extension ".json" and would
    // otherwise count as a TextAsset.
    if (IsMetaFile(path)) return {};
    return KindForExtension(AssetPath::Extension(path));
}

bool AssetFileTypes::IsMetaFile(const std::string& path) {
    std::string lower = AssetPath::ToLower(path);
    const std::string suffix = META_SUFFIX;
    // The strict size test leaves a path that is just ".meta.json" out, so KindForPath calls it a
    // TextAsset.
    return lower.size() > suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace engine
