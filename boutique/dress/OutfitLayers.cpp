/*
 * Blanks the pictures of outfit layers, skipping an index past either list's end or a null
 * reference.
 */
#include "boutique/dress/OutfitLayers.h"

namespace outfit {

void ClearLayer(GameDataManager::EItemType type, const Layers& layers, const Holders& holders, std::size_t j) {
    if (j < layers.size())
        if (engine::SpriteRenderer* r = layers[j].Get()) r->sprite = nullptr;
    // With j = 1 and Shoes the holders stay untouched; with Dress, holder 1 loses its data too.
    if (type != GameDataManager::EItemType::Dress || j >= holders.size()) return;
    if (DynamicAsset* holder = holders[j].Get()) holder->SetDynamicAssetData(nullptr);
}

void ClearLayers(GameDataManager::EItemType type, const Layers& layers, const Holders& holders) {
    for (std::size_t j = 0; j < layers.size(); ++j) ClearLayer(type, layers, holders, j);
}

} // namespace outfit
