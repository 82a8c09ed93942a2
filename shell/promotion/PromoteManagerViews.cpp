#include "core/config/I18N.h"
#include "core/services/Extensions.h"
#include "engine/assets/Resources.h"
#include "engine/math/Random.h"
#include "shell/promotion/PromoteManager.h"

namespace MoreGame {
namespace {

std::string LastSegment(const std::string& url) {
    std::size_t slash = url.rfind('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

template <class List>
const auto* PickRandom(const List& list) {
    if (list.empty()) return static_cast<decltype(&list[0])>(nullptr);
    return &list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

} // namespace

PromoteManager::TexturePtr PromoteManager::defaultIcon() {
    if (!mDefaultIcon) mDefaultIcon = engine::Resources::Load<engine::Texture2D>(DEFAULT_ICON);
    return mDefaultIcon;
}

std::shared_ptr<DisplayModel> PromoteManager::GetRandomIcon(bool isSelfFetchEnable) {
    if (IsEntryDataReady()) {
        std::shared_ptr<DisplayModel> entry = GetEntryTexAction();
        if (entry && (entry->icon || isSelfFetchEnable)) return entry;
    }
    if (std::shared_ptr<DisplayModel> fallback = GetRandomDefault()) return fallback;
    auto plain = std::make_shared<DisplayModel>();
    plain->icon = defaultIcon();
    return plain;
}

std::shared_ptr<DisplayModel> PromoteManager::GetEntryTexAction() {
    if (!mMoreGameEntryDataList) return nullptr;
    std::string address, markType, link;
    std::int32_t roundAngle = 30;
    if (const MoreGameEntryData* entry = PickRandom(*mMoreGameEntryDataList)) {
        address = entry->lowIconUrl;
        markType = entry->markType;
        roundAngle = entry->roundAngle;
        link = entry->appLaunchUrl;
        Log("MoreGame Internal Get Random:" + link);
    }
    auto view = std::make_shared<DisplayModel>();
    view->icon = GetTexture(address);
    view->iconUrl = address;
    view->textureId = LastSegment(address);
    view->link = link;
    view->markType = markType;
    view->roundAngle = roundAngle;
    return view;
}

std::shared_ptr<DisplayModel> PromoteManager::GetRandomDefault() {
    std::optional<keyValuePair> entry = I18N::GetRandomPromoteGame();
    if (!entry) return nullptr;
    std::string name = entry->key.substr(0, entry->key.find('_'));
    TexturePtr icon = engine::Resources::Load<engine::Texture2D>(DEFAULT_ICONS_FOLDER + name);
    if (!icon) return nullptr;
    auto view = std::make_shared<DisplayModel>();
    view->icon = icon;
    view->link = entry->value;
    view->roundAngle = 30;
    view->markType = "ad";
    return view;
}

std::shared_ptr<DisplayModel> PromoteManager::ListItemView(const MoreGameBaseItem& item) {
    auto view = std::make_shared<DisplayModel>();
    view->appName = item.appName;
    view->icon = GetTexture(item.icon);
    view->desc = item.desc;
    view->banner = GetTexture(item.banPic);
    view->textureId = LastSegment(item.banPic);
    view->launchUrl = item.launchUrl;
    view->packageName = item.appId;
    view->link = item.link;
    return view;
}

std::vector<std::shared_ptr<DisplayModel>> PromoteManager::GetBanners() {
    std::vector<std::shared_ptr<DisplayModel>> out;
    if (!mMoreGameData) return out;
    for (const BannerItem& item : mMoreGameData->appBannerData) {
        if (out.size() == 5) break;
        out.push_back(ListItemView(item));
    }
    return out;
}

std::vector<std::shared_ptr<DisplayModel>> PromoteManager::GetTables() {
    std::vector<std::shared_ptr<DisplayModel>> out;
    if (!mMoreGameData) return out;
    for (const TableItem& item : mMoreGameData->appTableData) {
        out.push_back(ListItemView(item));
        out.back()->buttonText = isChinese() ? "安装" : "Install";
    }
    return out;
}

std::shared_ptr<DisplayModel> PromoteManager::GetTexAction() {
    if (!mMoreGameData) return nullptr;
    const std::vector<TableItem>& table = mMoreGameData->appTableData;
    std::string address, link;
    if (!mCachedTextures.empty()) {
        address = PickRandom(mCachedTextures)->first;
        for (const TableItem& item : table) {
            if (item.icon == address) {
                link = item.link;
                Log("MoreGame Internal Get Cached:" + link);
                break;
            }
        }
    } else if (const TableItem* item = PickRandom(table)) {
        address = item->icon;
        link = item->link;
        Log("MoreGame Internal Get Random:" + link);
    }
    auto view = std::make_shared<DisplayModel>();
    view->icon = GetTexture(address);
    view->textureId = LastSegment(address);
    view->link = link;
    return view;
}

} // namespace MoreGame
