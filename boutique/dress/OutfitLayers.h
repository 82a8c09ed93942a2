#pragma once
// The layered outfit renderers that a dressed figure carries (the story guest, the mannequin being dressed):
// the map by item type, built from the figure's named layer fields in item order, and the clearing of a
// type's layers, the dress also dropping its picture holders' sprite-sheet data.
#include <vector>

#include "boutique/model/GameDataManager.h"
#include "engine/lua/OrderedMap.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "packages/dynamic/DynamicAsset.h"

namespace outfit {

using Layers = std::vector<engine::Ref<engine::SpriteRenderer>>;
using LayerMap = engine::lua::OrderedMap<GameDataManager::EItemType, Layers>;
using Holders = std::vector<engine::Ref<DynamicAsset>>;

// Dress, Clothes, Pants, Coat, Shoes, Hair, Headwear, Handwear, Necklace, Earring, Makeup, in this order.
template <class Figure>
LayerMap MapLayers(const Figure& f) {
    using T = GameDataManager::EItemType;
    LayerMap map;
    map.Set(T::Dress, {f.Dress, f.Dress_s});
    map.Set(T::Clothes, {f.Clothes, f.Clothes_s});
    map.Set(T::Pants, {f.Pants, f.Pants_s});
    map.Set(T::Coat, {f.Coat, f.Coat_s});
    map.Set(T::Shoes, {f.Shoes});
    map.Set(T::Hair, {f.Hair, f.Hair_s});
    map.Set(T::Headwear, {f.Headwear, f.Headwear_s});
    map.Set(T::Handwear, {f.Handwear, f.Handwear_s});
    map.Set(T::Necklace, {f.Necklace});
    map.Set(T::Earring, {f.Earring});
    map.Set(T::Makeup, {f.Makeup});
    return map;
}

// Visits the 20 layer fields, Dress to Makeup with the two picture holders after the dress layers, in the
// order both figures declare them (scene files and the script face name them so).
template <class V, class Figure>
void VisitLayers(V& v, Figure& f) {
    v("Dress", f.Dress);
    v("Dress_s", f.Dress_s);
    v("Dress_DA", f.Dress_DA);
    v("Dress_DA_s", f.Dress_DA_s);
    v("Clothes", f.Clothes);
    v("Clothes_s", f.Clothes_s);
    v("Pants", f.Pants);
    v("Pants_s", f.Pants_s);
    v("Coat", f.Coat);
    v("Coat_s", f.Coat_s);
    v("Shoes", f.Shoes);
    v("Hair", f.Hair);
    v("Hair_s", f.Hair_s);
    v("Headwear", f.Headwear);
    v("Headwear_s", f.Headwear_s);
    v("Handwear", f.Handwear);
    v("Handwear_s", f.Handwear_s);
    v("Necklace", f.Necklace);
    v("Earring", f.Earring);
    v("Makeup", f.Makeup);
}

// The local positions of the two dress layers (origin for a missing layer).
template <class Figure>
std::vector<engine::Vector3> DressPositions(const Figure& f) {
    auto at = [](const engine::Ref<engine::SpriteRenderer>& r) {
        return r ? r->transform()->localPosition() : engine::Vector3();
    };
    return {at(f.Dress), at(f.Dress_s)};
}

// Clears layer j of a type's layers; for the dress also holder j's sprite-sheet data.
void ClearLayer(GameDataManager::EItemType type, const Layers& layers, const Holders& holders, std::size_t j);
// Clears every layer of the type.
void ClearLayers(GameDataManager::EItemType type, const Layers& layers, const Holders& holders);

} // namespace outfit
