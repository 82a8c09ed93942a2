/*
 * Carries one catalogue entry and shows it field by field to a visitor; GameStateInfo's routines
 * build picture addresses from url_prefix and compare versions.
 */
#pragma once
// One sub-game's entry of the catalogue: its package version, pictures and addresses.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "packages/catalogue/AdPicInfo.h"
#include "packages/catalogue/IconInfo.h"

class AppResInfo {
public:
    std::int64_t version = 0;
    std::string minMainVersion;
    std::string md5_AssetBundle;
    std::string md5_ResourcesManifest_cfg;
    IconInfo icon;
    std::vector<AdPicInfo> adPic;
    std::string url_prefix;
    std::string ab_urlprefix;
    std::string showName;

    // Each member goes to v by reference under a fixed text key, so one list can serve reading and
    // writing; a member missing here reaches no visitor.
    template <class V>
    void VisitFields(V& v) {
        v("version", version);
        v("minMainVersion", minMainVersion);
        v("md5_AssetBundle", md5_AssetBundle);
        v("md5_ResourcesManifest_cfg", md5_ResourcesManifest_cfg);
        v("icon", icon);
        v("adPic", adPic);
        v("url_prefix", url_prefix);
        v("ab_urlprefix", ab_urlprefix);
        v("showName", showName);
    }

    static void Bind(engine::lua::ClassBuilder<AppResInfo>& c);
};
