#pragma once
// The settings panel: a grid of buttons bound by the names of the template's children (home, music, follow,
// contact us, store, rate us, for parents, terms, privacy, awards) and a close button. Which buttons exist is
// the template's choice (GameSettingManager picks it); the panel labels what it finds and turns each tap into
// a page opened, a native action, a caller's action or the sound switch, reporting every tap by the button's
// name first. Opened and closed in place (no origin) by its factory.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/lua/BindFwd.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "shell/panels/BasePanel.h"

class GameSettingPanelScript : public BasePanel {
public:
    using Action = std::function<void()>;
    using IntAction = std::function<void(int)>;

    static constexpr const char* AWARD_PATH = "/award/award_show.action";
    static constexpr const char* MUSIC_ON = "imgs/music_on";
    static constexpr const char* MUSIC_OFF = "imgs/music_off";
    static constexpr const char* FOLLOW_CHINESE = "imgs/tik_tok";
    static constexpr const char* FOLLOW_OTHER = "imgs/facebook";
    static constexpr const char* STORE_ICON = "imgs/store";
    static constexpr const char* STORE_LOGO_CHINESE = "imgs/logo";
    static constexpr int STORE_LABEL_FONT_SIZE = 50;
    static constexpr float LABEL_GREY = 0.176f;

    engine::Ref<engine::Image> homeBtn;
    engine::Ref<engine::Image> musicBtn;
    engine::Ref<engine::Image> musicIcon;
    engine::Ref<engine::Image> followBtn;
    engine::Ref<engine::Image> followIcon;
    engine::Ref<engine::Image> contactBtn;
    engine::Ref<engine::Image> storeBtn;
    engine::Ref<engine::Image> rateUsBtn;
    engine::Ref<engine::Image> forparentsBtn;
    engine::Ref<engine::Image> usertermsBtn;
    engine::Ref<engine::Image> privacyBtn;
    engine::Ref<engine::Image> showBtn;
    std::shared_ptr<engine::Sprite> mMusicOn;
    std::shared_ptr<engine::Sprite> mMusicOff;
    std::string mAppId, mFollowUrl, mContactUrl, mRateUsUrl, mForParentsUrl, mUserTermsUrl, mPrivacyUrl;
    Action mOnClickStore;
    Action mOnClickHome;
    engine::Ref<engine::Canvas> mRenderCanvas;
    engine::Event<std::string> OnClickedBtn;

    // The flags and the int delegate are accepted for the scripts' calling order and not read.
    void Show(bool isChinese, engine::Canvas* renderCanvas, const std::string& appId, const std::string& followUrl,
              const std::string& contactUrl, const std::string& rateUrl, const std::string& forParentsUrl,
              const std::string& userTermsUrl, const std::string& privacyUrl, Action onClickStore, Action onClickHome,
              IntAction onClickBtn, bool isShowStore, engine::Transform* origin);

    // The maker's award page, read at the tap so that a moved more-games server moves it too.
    static std::string AwardUrl();
    // True when the engine's listener is silent (its volume within the smallest positive float of 0).
    static bool IsListenerSilent();
    // The sound switch: the listener volume and the sound player's mute flipped together, then the icon.
    void SwitchSound();

    void Awake() override;

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<GameSettingPanelScript>& c);

private:
    void BindChild(engine::SceneObject* child);
    void RegisterTaps();
    void Tap(engine::Image* button, const Action& action, bool closes);
    void SetMusicIcon();
    void SetStoreLook();
};
