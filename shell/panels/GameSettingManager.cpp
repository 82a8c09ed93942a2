/*
 * Shows the settings panel in the template variant that has the wanted buttons. Show derives the
 * flags from what the caller supplied (a callback that is set, a string that is not empty),
 * TemplateName turns them into a name, and PanelFactory makes the copy, whose own Show stores the
 * data and opens it.
 */
#include "shell/panels/GameSettingManager.h"

#include "engine/lua/ClassBuilder.h"
#include "shell/panels/GameSettingPanelScript.h"
#include "shell/panels/PanelFactory.h"

std::string GameSettingManager::TemplateName(bool home, bool store, bool show, bool rate, bool follow,
                                             bool isLandscape) {
    std::string name = TEMPLATE_FORMAT;
    const std::string values[] = {home ? "1" : "0", store ? "1" : "0", show ? "1" : "0",
                                  rate ? "1" : "0", follow ? "1" : "0", isLandscape ? "l" : "p"};
    // Each mark from {0} to {5} has to occur in the format: otherwise find gives npos and replace
    // throws std::out_of_range. Home, store and rate set in portrait give
    // settingpanel_home1_store1_show0_rate1_follow0_p.
    for (int i = 0; i < 6; ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        name.replace(name.find(mark), mark.size(), values[i]);
    }
    return name;
}

GameSettingPanelScript* GameSettingManager::Show(bool isChinese, const std::string& privacyUrl,
                                                 const std::string& userTermsUrl, const std::string& forParentsUrl,
                                                 std::function<void()> onClickStore, std::function<void()> onClickHome,
                                                 std::function<void(int)> onClickBtn, bool isShowStore,
                                                 engine::Canvas* renderCanvas, const std::string& appId,
                                                 const std::string& rateUrl, const std::string& followUrl,
                                                 const std::string& contactUrl) {
    // isShowStore has no say here; a set onClickStore picks store1. The callbacks are tested
    // before they are moved away below.
    const std::string name = TemplateName(static_cast<bool>(onClickHome), static_cast<bool>(onClickStore),
                                          !appId.empty(), !rateUrl.empty(), !followUrl.empty(),
                                          PanelFactory::IsScreenLandscape());
    auto* panel = PanelFactory::Create<GameSettingPanelScript>(name, renderCanvas, engine::Vector3(0, 0, 0));
    if (!panel) return nullptr;
    // The order differs from this method's own, and the strings share one type, so a swapped pair
    // would still compile.
    panel->Show(isChinese, renderCanvas, appId, followUrl, contactUrl, rateUrl, forParentsUrl, userTermsUrl,
                privacyUrl, std::move(onClickStore), std::move(onClickHome), std::move(onClickBtn), isShowStore,
                nullptr);
    return panel;
}

void GameSettingManager::Bind(engine::lua::ClassBuilder<GameSettingManager>& c) {
    c.Static("Show", &GameSettingManager::Show);
    c.Static("TemplateName", &GameSettingManager::TemplateName);
}
