#pragma once
// The server's catalogue of what the shell offers: sub-games with their package versions and pictures, the
// shell's banners, the main app's entry, the hot-fix and extra-resource announcements and values only the
// scripts read. `Instance` is the catalogue of this run (none until the first successful read).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"
#include "packages/catalogue/AppResInfo.h"
#include "packages/catalogue/BannerInfo.h"
#include "packages/catalogue/MainAppResInfo.h"
#include "packages/catalogue/RecordMap.h"
#include "packages/download/ExtendResInfo.h"
#include "packages/download/HotfixInfo.h"

class SummaryModel {
public:
    std::vector<BannerInfo> banner;
    std::vector<std::string> gamelist;
    std::string appver;
    std::int32_t forceUpdate = 0;
    std::string disableInReview;
    std::string upurl;
    std::string img_prefix;
    std::optional<MainAppResInfo> mainapp;
    // Read from a JSON object keyed by game name or from an array of {"Key", "Value"} objects.
    RecordMap<AppResInfo> gameconfig;
    std::optional<HotfixInfo> hotfixInfo;
    std::optional<ExtendResInfo> extendResInfo;
    std::string otherinfo;
    std::int64_t infoVersion = 0;

    // The catalogue of this run; none until a read succeeded.
    static std::shared_ptr<SummaryModel> Instance();
    // False at start; true after every successful read and after a load that found nothing at all.
    static bool isLoadFinish();

    // The catalogue server's base address and the test server's, which debug builds use unless the settings
    // ask for the production one. Built-in settings; ConfigureServers replaces them for this run.
    static std::string SERVER_URL();
    static std::string TEST_SERVER_URL();
    static void ConfigureServers(const std::string& production, const std::string& test);
    // The address of one catalogue request; query values are percent-encoded.
    static std::string SummaryAddress(const std::string& baseUrl, const std::string& mainAppName,
                                      const std::string& language, const std::string& channel,
                                      const std::string& version, bool isStaging);

    // A routine that loads the catalogue: the server, then the stored answers, then the shipped copies.
    static engine::Routine Load(std::string mainAppName);
    // Reads one answer; true when it became the catalogue (it then announces its hot fix).
    static bool HandleJson(const std::string& jsonContent);
    // True when "disableInReview" is set and contains featureName.
    bool DisabledThisInReview(const std::string& featureName) const;

    // The catalogue's entry of a game, or none.
    const AppResInfo* GetAppResInfo(const std::string& gameName) const { return gameconfig.Find(gameName); }

    template <class V>
    void VisitFields(V& v) {
        v("banner", banner);
        v("gamelist", gamelist);
        v("appver", appver);
        v("forceUpdate", forceUpdate);
        v("disableInReview", disableInReview);
        v("upurl", upurl);
        v("img_prefix", img_prefix);
        v("mainapp", mainapp);
        v("gameconfig", gameconfig);
        v("hotfixInfo", hotfixInfo);
        v("extendResInfo", extendResInfo);
        v("otherinfo", otherinfo);
        v("infoVersion", infoVersion);
    }

    static void Bind(engine::lua::ClassBuilder<SummaryModel>& c);
};
