#pragma once
// The outfit a story guest is asked to wear, as the shop floor's scripts write it: items separated by '|',
// each an item key ("P001:Dress:003", its second ':' field naming the item type) followed by its picture
// paths, all separated by '#'.
//
// Empty items are passed over. An item whose key has no second field is skipped with an error; a type named
// twice keeps the later item, with a warning. A second field that names no item type is kept under None,
// where nothing loads it.
#include <string>
#include <string_view>
#include <vector>

#include "boutique/model/GameDataManager.h"
#include "engine/lua/OrderedMap.h"

class OutfitText {
public:
    using Paths = engine::lua::OrderedMap<GameDataManager::EItemType, std::vector<std::string>>;

    static Paths Parse(std::string_view text);
};
