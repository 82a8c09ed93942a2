/*
 * Builds the service addresses, judges the age of cached files, and formats the date and the
 * default store link. The longer addresses are put together only in ConfigureServers, so changing
 * a server field alone leaves them old. Its arguments should not end in a slash, as the paths
 * appended bring their own.
 */
#include "core/config/G.h"

#include <chrono>
#include <ctime>
#include <algorithm>
#include <filesystem>

#include "core/bridge/ZNUtils.h"

void G::ConfigureServers(const std::string& promote, const std::string& moreGame, const std::string& tracking) {
    PROMOTE_SERVER = promote;
    MOREGAME_SERVER = moreGame;
    TRACKING_SERVER = tracking;
    BASE_PROMOTE_URL = promote + "/promote_app";
    BASE_URL = moreGame;
    AD_URL_INTERSITIAL = promote + "/promote_app/cross/ad_info/v1";
    AD_ICON_ENTRY_URL = promote + "/promote_app/more/icon_info/v1";
    AD_URL_MANAGE_INFO = moreGame + "/moregame_manage/app/an/ad_manage_info/v0827";
    REPORT_BASE_URL = tracking + "/v2";
    REPORT_URL_AD = tracking + "/v2/promo";
}

bool G::IsCacheValid(const std::string& path) {
    std::error_code ec;
    auto written = std::filesystem::last_write_time(path, ec);
    // A missing file has already set ec; a folder has a write time too, so it is turned away here.
    if (ec || !std::filesystem::is_regular_file(path, ec)) return false;
    // Whole seconds, so that a file written exactly the lifetime ago is still valid while the check runs.
    auto age = std::chrono::duration_cast<std::chrono::seconds>(std::filesystem::file_time_type::clock::now() - written);
    return age <= std::chrono::hours(CACHE_DATA_HOURS);
}

std::string G::GetDateString() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Months count from 0 and nothing is padded: 5 March 2024 gives "2024-3-5".
    return std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
           std::to_string(local.tm_mday);
}

std::string G::DEFAULT_URL_ANDROID() {
    std::string channel = ZNUtils::GetChannelName();
    // Lower case lets "Google" match too.
    std::transform(channel.begin(), channel.end(), channel.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (channel == "google") return DEFAULT_URL_GOOGLE_DEVELOPER;
    return "market://details?id=" + ZNUtils::GetAppBundleID();
}
