/*
 * Turns an outfit text into lists of picture paths by item type, cutting it at '|', then at '#'
 * and ':'.
 */
#include "boutique/story/OutfitText.h"

#include "engine/runtime/Log.h"

namespace {

// Splitting an empty text gives one empty piece, so front() in Parse has something to return;
// "a||b" gives "a", "" and "b".
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

} // namespace

OutfitText::Paths OutfitText::Parse(std::string_view text) {
    Paths outfit;
    for (std::string_view item : Split(text, '|')) {
        if (item.empty()) continue;
        std::vector<std::string_view> pieces = Split(item, '#');
        const std::string_view key = pieces.front();
        std::vector<std::string_view> fields = Split(key, ':');
        if (fields.size() < 2) {
            engine::Log::Error("Outfit item without an item type skipped: " + std::string(item));
            continue;
        }
        const GameDataManager::EItemType type = GameDataManager::GetEItemTypeByString(fields[1]);
        if (outfit.Contains(type))
            engine::Log::Warning("Outfit names " + std::string(fields[1]) + " twice; the later item is kept: " +
                                 std::string(key));
        // For "P001:Dress:003#a#b" the type comes from "Dress" and the paths are a and b; an item
        // without '#' is kept with an empty list.
        std::vector<std::string> paths(pieces.begin() + 1, pieces.end());
        outfit.Set(type, std::move(paths));
    }
    return outfit;
}
