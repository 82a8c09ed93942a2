#pragma once
// The overlay for the host's native ads: its bottom part shows one ad (title, description, picture, install
// buttons reporting their taps to the host), its top part the partner game list with a "more" button that
// scrolls the list and reveals a button opening a random partner game. While it exists the host's own ad
// views stay hidden. It counts per day how many ads it showed. Its entry points are reached by name through
// the host's broadcast (ShowNativeAd, DelayShow, SyncPromotionGames, the button handlers).
#include <string>

#include "engine/routine/Routine.h"
#include "engine/runtime/WallClock.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "shell/promotion/PromotionGameItem.h"

namespace engine {
class Transform;
}

class NativeAdUI : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "UI/Prefab/NativeAd";
    static constexpr const char* OppoNativeAdDailyDisplayCount = "OppoNativeAdDailyDisplayCount";
    static constexpr const char* INSTALL_CAPTION = "查看广告";
    static constexpr float CLOSE_DELAY_SECONDS = 2.0f;
    static constexpr float MORE_SECONDS = 0.5f;
    static constexpr int AD_FIELDS = 5;

    std::string url; // the partner list address; the overlay's own steps do not read it
    engine::Ref<PromotionGameItem> _templateListItem;
    engine::Ref<engine::Transform> _listRoot;
    engine::Ref<engine::Button> _btnClose;
    engine::Ref<engine::Button> _btnMore;
    engine::Ref<engine::Button> _btnNavigateToRandomGame;
    engine::Ref<engine::Transform> _bottom;
    engine::Ref<engine::Text> _textTitle;
    engine::Ref<engine::Button> _btnInstall;
    engine::Ref<engine::Button> _btnLargeInstall;
    engine::Ref<engine::Text> _textInstallButton;
    engine::Ref<engine::RawImage> _rawImage;
    engine::Ref<engine::Text> _textDesc;
    std::string _nativeAdId;

    // The overlay that exists, or none.
    static NativeAdUI* Instance();
    // When the last ad was shown; not read.
    static engine::WallClock::TimePoint Time_Last_InsertAds();

    // A new overlay under parent (none: the first root canvas); none when the template is missing.
    static NativeAdUI* Create(engine::SceneObject* parent = nullptr);

    // Shows an ad from "id#unused#description#picture#title"; an empty text changes nothing, a text of fewer
    // than five fields is logged and ignored.
    void ShowNativeAd(const std::string& information);
    void DelayShow();
    engine::Routine SyncPromotionGames(std::string address);

    // The daily counter's key for today: the prefix and the local date "yyyy-MM-dd".
    static std::string TodayKey();
    static int GetOppoNativeAdDailyDisplayCount();
    static void AddOppoNativeAdDailyDisplayCount();

    void OnClickClose();
    void OnClickMore();
    void OnClickNavigateToRandomGame();
    void OnClickInstall();
    void OnClickLargeInstall();

    void Awake() override;
    void OnDestroy() override;
    bool OnMessage(const std::string& method, const std::any& argument) override;

    static void RegisterType();
};
