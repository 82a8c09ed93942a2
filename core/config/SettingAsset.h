/*
 * Holds the app's configuration as plain public fields whose initialisers are the defaults.
 * VisitFields hands each field to a visitor by name, which lets generic code read or fill the
 * record without knowing its members. SettingsAssetReader creates one, fills it from JSON and
 * gives every caller the same object, so a field changed at run time is seen by all of them.
 */
#pragma once
// The build-time settings record, stored as a data asset in the built-in resources and shared by every
// reader; run-time changes stay in memory.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/CommandPosEnum.h"
#include "core/config/keyValuePair.h"
#include "engine/runtime/Application.h"
#include "engine/scene/Object.h"

class SettingAsset : public engine::Object {
public:
    static constexpr const char* KIND = "SettingAsset";

    // LocalizeUtil overwrites this on iPhone and Android, so after that it no longer holds the
    // stored value.
    engine::SystemLanguage Language = engine::SystemLanguage::English;
    bool isSingleGameApp = false;
    bool isLoadFromBundle = false;
    std::string GameName = "GameTemplate";
    std::string MainAppName = "gumbrio";
    bool isUseProductionServerInDebug = false;
    std::vector<std::string> nativeInstallGame;
    bool IsNeedHotFix = true;
    bool IsRealtimeHotFix = false;
    bool IsStaging = true;
    bool IsEducationalApp = false;
    bool IsUsingServer = false;
    bool IsClearCache = false;
    // No value means that no list was given, which differs from an empty list; readers test for it
    // before iterating, as I18N does.
    std::optional<std::vector<keyValuePair>> PromoteGames;
    bool IsLogEnabled = false;
    std::optional<std::vector<CommandPosEnum>> CommandPostions;
    bool IsParentControlEnable = false;
    bool showHealthNotice = false;
    bool showTavroGameCode = false;
    std::string code1 = "新广出审【0000】9999号";
    std::string code2 = "ISBN 999-9-999-9999-9";
    std::string code3 = "游戏著作权人:成都塔沃科技有限公司";
    std::string code4 = "出版服务单位:成都塔沃科技有限公司";
    std::string code5 = "川网文〔999〕999-999号";
    std::string code6 = "文网游备字〔999〕Ｍ-CSG 999号";
    // The next three fields are the parts of GetBaseUrl, which puts the slashes in itself, so they
    // are best stored without leading or trailing ones.
    std::string BaseUrl;
    std::string RootFolder;
    std::string BuildTime;
    bool IsKeepDataWebFile = false;
    bool IsKeepCodeWebFile = false;
    std::optional<std::vector<std::string>> AdIds;
    // The remote developer console's access key; empty (no default in source) refuses every console request.
    std::string ConsoleAccessKey;

    // "{0} {1} {2}\n{3} {4} {5}" with code6, code3, code2, code1, code4, code5.
    std::string GetCopyRightString() const;
    // With the parts "a", "b" and "c" the result is "a/b/c/". Empty parts are not skipped: three
    // empty ones give "///".
    std::string GetBaseUrl() const;

    // The visitor receives each name with a reference to the member, so one list can serve both
    // reading and writing. A new field has to be added here as well, or visitors will not see it.
    template <class V>
    void VisitFields(V& v) {
        // The strings repeat the member names exactly; changing one changes the name under which
        // visitors know the field.
        v("Language", Language);
        v("isSingleGameApp", isSingleGameApp);
        v("isLoadFromBundle", isLoadFromBundle);
        v("GameName", GameName);
        v("MainAppName", MainAppName);
        v("isUseProductionServerInDebug", isUseProductionServerInDebug);
        v("nativeInstallGame", nativeInstallGame);
        v("IsNeedHotFix", IsNeedHotFix);
        v("IsRealtimeHotFix", IsRealtimeHotFix);
        v("IsStaging", IsStaging);
        v("IsEducationalApp", IsEducationalApp);
        v("IsUsingServer", IsUsingServer);
        v("IsClearCache", IsClearCache);
        v("PromoteGames", PromoteGames);
        v("IsLogEnabled", IsLogEnabled);
        v("CommandPostions", CommandPostions);
        v("IsParentControlEnable", IsParentControlEnable);
        v("showHealthNotice", showHealthNotice);
        v("showTavroGameCode", showTavroGameCode);
        v("code1", code1);
        v("code2", code2);
        v("code3", code3);
        v("code4", code4);
        v("code5", code5);
        v("code6", code6);
        v("BaseUrl", BaseUrl);
        v("RootFolder", RootFolder);
        v("BuildTime", BuildTime);
        v("IsKeepDataWebFile", IsKeepDataWebFile);
        v("IsKeepCodeWebFile", IsKeepCodeWebFile);
        v("AdIds", AdIds);
        v("ConsoleAccessKey", ConsoleAccessKey);
    }
};
