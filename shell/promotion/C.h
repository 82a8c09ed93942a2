/*
 * Gives the promotion code its own names for values that G owns. Nearly all members are references
 * to G's strings, so they store no text and show whatever G holds at the moment of reading. The
 * exceptions are the cache time, the Android address and the device type. Nothing here can be
 * assigned, so a change has to be made in G.
 */
#pragma once
// The promotion client's addresses and report vocabulary. Everything is read from G, the one source, so
// that G::ConfigureServers moves these addresses too.
#include <string>

#include "core/config/G.h"

namespace MoreGame {

struct C {
    // The reference binds to G's string object, not to its present text, so a later assignment in
    // G is seen here. This holds only while the member in G is a std::string: if it became a const
    // char*, the reference would bind to a temporary copy and stop following G.
    static inline const std::string& REPORT_BASE_URL = G::REPORT_BASE_URL;
    static inline const std::string& REPORT_URL_AD = G::REPORT_URL_AD;
    static inline const std::string& AD_URL_INTERSITIAL = G::AD_URL_INTERSITIAL;
    static inline const std::string& AD_ICON_ENTRY_URL = G::AD_ICON_ENTRY_URL;

    static inline const std::string& AD_ACTION_GET = G::AD_ACTION_GET;
    static inline const std::string& AD_ACTION_BUFFER = G::AD_ACTION_BUFFER;
    static inline const std::string& AD_ACTION_SHOW = G::AD_ACTION_SHOW;
    static inline const std::string& AD_ACTION_CLICK = G::AD_ACTION_CLICK;
    static inline const std::string& AD_ACTION_INSTALL = G::AD_ACTION_INSTALL;
    static inline const std::string& GAME_ACTION_LAUNCH = G::GAME_ACTION_LAUNCH;
    static inline const std::string& GAME_ACTION_INSTALL = G::GAME_ACTION_INSTALL;
    static inline const std::string& GAME_ACTION_ACTIVE = G::GAME_ACTION_ACTIVE;
    static inline const std::string& GAME_ACTION_SESSION_IN = G::GAME_ACTION_SESSION_IN;
    static inline const std::string& GAME_ACTION_SESSION_OUT = G::GAME_ACTION_SESSION_OUT;
    static inline const std::string& AD_SOURCE_INNER = G::AD_SOURCE_INNER;
    static inline const std::string& AD_SOURCE_OUTER = G::AD_SOURCE_OUTER;
    static inline const std::string& AD_SOURCE_MOREGAME = G::AD_SOURCE_MOREGAME;
    static inline const std::string& AD_SHOW_TYPE_SPLASH = G::AD_SHOW_TYPE_SPLASH;
    static inline const std::string& AD_SHOW_TYPE_BANNER = G::AD_SHOW_TYPE_BANNER;
    static inline const std::string& AD_SHOW_TYPE_INTER = G::AD_SHOW_TYPE_INTER;
    static inline const std::string& AD_SHOW_TYPE_VIDEO = G::AD_SHOW_TYPE_VIDEO;
    static inline const std::string& AD_SHOW_TYPE_FLOAT = G::AD_SHOW_TYPE_FLOAT;
    static inline const std::string& AD_SHOW_TYPE_MOREGAME_BUTTON_MAIN_ENTRY = G::AD_SHOW_TYPE_MOREGAME_BUTTON_MAIN_ENTRY;
    static inline const std::string& AD_SHOW_TYPE_MOREGAME_BUTTON_GAME_OWN = G::AD_SHOW_TYPE_MOREGAME_BUTTON_GAME_OWN;
    static inline const std::string& AD_SHOW_TYPE_MOREGAME_PROMOTION = G::AD_SHOW_TYPE_MOREGAME_PROMOTION;
    // A compile-time copy, which unlike the references cannot follow a change at run time.
    static constexpr int CACHE_DATA_HOURS = G::CACHE_DATA_HOURS;
    static inline const std::string& DEFAULT_URL_IOS = G::DEFAULT_URL_IOS;
    static inline const std::string& DEFAULT_URL_IOS_EDU = G::DEFAULT_URL_IOS_EDU;
    // A function, since G supplies this address through a call as well; it is asked for again on
    // each use and returned by value, so a caller should not expect a lasting reference.
    static std::string DEFAULT_URL_ANDROID() { return G::DEFAULT_URL_ANDROID(); }

    // The device type every request and report sends, whatever the platform (servers rely on it).
    static constexpr const char* DEVICE_TYPE = "IOS";
};

} // namespace MoreGame
