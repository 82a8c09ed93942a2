#pragma once
// Opens the settings panel: the template named by the enabled buttons and the orientation, under the canvas at
// (0, 0, 0), always without an origin (the panel grows and shrinks in place).
#include <functional>
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/ui/Canvas.h"

class GameSettingPanelScript;

class GameSettingManager {
public:
    static constexpr const char* TEMPLATE_FORMAT = "settingpanel_home{0}_store{1}_show{2}_rate{3}_follow{4}_{5}";

    // The template of a combination: each flag as 1 or 0, then "l" (landscape) or "p".
    static std::string TemplateName(bool home, bool store, bool show, bool rate, bool follow, bool isLandscape);

    // None when the template is missing. The first, seventh and eighth arguments are not read.
    static GameSettingPanelScript* Show(bool isChinese, const std::string& privacyUrl, const std::string& userTermsUrl,
                                        const std::string& forParentsUrl, std::function<void()> onClickStore,
                                        std::function<void()> onClickHome, std::function<void(int)> onClickBtn,
                                        bool isShowStore, engine::Canvas* renderCanvas, const std::string& appId,
                                        const std::string& rateUrl, const std::string& followUrl,
                                        const std::string& contactUrl);

    static void Bind(engine::lua::ClassBuilder<GameSettingManager>& c);
};
