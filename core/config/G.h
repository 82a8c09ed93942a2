#pragma once
// Process-wide constants: shared waits, cache ages, promotion and tracking endpoints with their report
// vocabulary, default store pages and the date text of once-a-day rules.
#include <cstdint>
#include <string>

#include "engine/routine/Routine.h"

class G {
public:
    static inline const engine::WaitForSeconds QuarterSeconds{0.25f};
    static inline const engine::WaitForSeconds HalfSeconds{0.5f};
    static inline const engine::WaitForSeconds OneSecond{1.0f};
    static inline const engine::WaitForSeconds TwoSeconds{2.0f};
    static inline const engine::WaitForSeconds ThreeSeconds{3.0f};
    static inline const engine::WaitForSeconds FiveSeconds{5.0f};
    static inline const engine::WaitForSeconds TenSeconds{10.0f};

    static constexpr std::int64_t SPEED_LIMITATION = 400;
    static constexpr std::int32_t CACHE_DATA_HOURS = 24;

    static inline const std::string FrameworkLuaScriptsPath = "Assets/KXLibraryHarbix/LuaScripts";

    // Server addresses are build settings; ConfigureServers replaces them (a staging build, or tests
    // that point the app at a local server) and recomputes every endpoint built from them.
    static inline std::string PROMOTE_SERVER = "https://promote.tavrogames.com";
    static inline std::string MOREGAME_SERVER = "https://moregame.tavrogames.com";
    static inline std::string TRACKING_SERVER = "https://track.tavrogames.com";
    static void ConfigureServers(const std::string& promote, const std::string& moreGame, const std::string& tracking);

    static inline std::string BASE_PROMOTE_URL = PROMOTE_SERVER + "/promote_app";
    static inline std::string BASE_URL = MOREGAME_SERVER;
    static inline std::string AD_URL_INTERSITIAL = PROMOTE_SERVER + "/promote_app/cross/ad_info/v1";
    static inline std::string AD_ICON_ENTRY_URL = PROMOTE_SERVER + "/promote_app/more/icon_info/v1";
    static inline std::string AD_URL_MANAGE_INFO = MOREGAME_SERVER + "/moregame_manage/app/an/ad_manage_info/v0827";
    static inline std::string REPORT_BASE_URL = TRACKING_SERVER + "/v2";
    static inline std::string REPORT_URL_AD = TRACKING_SERVER + "/v2/promo";

    static inline const std::string AD_ACTION_GET = "get";
    static inline const std::string AD_ACTION_BUFFER = "buffer";
    static inline const std::string AD_ACTION_SHOW = "show";
    static inline const std::string AD_ACTION_CLICK = "click";
    static inline const std::string AD_ACTION_INSTALL = "install";
    static inline const std::string GAME_ACTION_LAUNCH = "launch";
    static inline const std::string GAME_ACTION_INSTALL = "install";
    static inline const std::string GAME_ACTION_ACTIVE = "active";
    static inline const std::string GAME_ACTION_SESSION_IN = "sessionIn";
    static inline const std::string GAME_ACTION_SESSION_OUT = "sessionOut";
    static inline const std::string AD_SOURCE_INNER = "inner";
    static inline const std::string AD_SOURCE_OUTER = "outer";
    static inline const std::string AD_SOURCE_MOREGAME = "moregame";
    static inline const std::string AD_SHOW_TYPE_SPLASH = "splash";
    static inline const std::string AD_SHOW_TYPE_BANNER = "banner";
    static inline const std::string AD_SHOW_TYPE_INTER = "inter";
    static inline const std::string AD_SHOW_TYPE_VIDEO = "video";
    static inline const std::string AD_SHOW_TYPE_FLOAT = "float";
    static inline const std::string AD_SHOW_TYPE_MOREGAME_BUTTON_MAIN_ENTRY = "moregame_butt_main_entry";
    static inline const std::string AD_SHOW_TYPE_MOREGAME_BUTTON_GAME_OWN = "moregame_butt_game_own";
    static inline const std::string AD_SHOW_TYPE_MOREGAME_PROMOTION = "moregame_promotion";
    static inline const std::string DEFAULT_URL_IOS = "itms-apps://itunes.apple.com/developer/id1000000001";
    static inline const std::string DEFAULT_URL_IOS_EDU = "itms-apps://itunes.apple.com/developer/id1000000002";
    static inline const std::string DEFAULT_URL_GOOGLE_DEVELOPER = "market://dev?id=1000000000000000001";

    // The maker's developer page on the channel "google", else the app's own store page.
    static std::string DEFAULT_URL_ANDROID();

    // True when the file exists and was last written at most CACHE_DATA_HOURS ago.
    static bool IsCacheValid(const std::string& path);
    // The local date as "{0}-{1}-{2}" without leading zeros, e.g. 2020-3-7.
    static std::string GetDateString();
};
