#pragma once
// Opens the daily bonus panel when a bonus is due: "DailyBonusPanel" or "DailyBonusPanel_Portrait" at the
// scene root, a canvas of its own drawn by the given camera (the main camera when none) in the given
// sorting layer.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace TAVRO::MODULE::DailyBonus {

class DailyBonusMainScript;

class DailyBonusManager {
public:
    static constexpr const char* LANDSCAPE_TEMPLATE = "DailyBonusPanel";
    static constexpr const char* PORTRAIT_TEMPLATE = "DailyBonusPanel_Portrait";
    static constexpr const char* NOT_DUE_LOG = "daily gift NOT ready for claim !";

    // None when no bonus is due (logged) or the template is missing.
    static DailyBonusMainScript* Show(std::vector<std::shared_ptr<engine::Texture>> itemIcons,
                                      std::vector<std::shared_ptr<engine::Texture>> boxGiftIcons,
                                      std::optional<std::vector<int>> coins, const std::string& sortingLayerName,
                                      std::function<void(engine::RectTransform*)> onCharacter,
                                      std::function<void(int, int)> onSaveGiftClaimed, bool isLandscape,
                                      std::function<void()> onPanelClose, engine::Camera* camera);

    static void Bind(engine::lua::ClassBuilder<DailyBonusManager>& c);
};

} // namespace TAVRO::MODULE::DailyBonus
