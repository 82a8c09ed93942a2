/*
 * A plain record of version, checksums and address prefixes that visitors walk field by field.
 */
#pragma once
// The main app's entry of the catalogue.
#include <cstdint>
#include <string>

#include "engine/lua/BindFwd.h"

class MainAppResInfo {
public:
    std::string minVersion;
    std::int64_t version = 0;
    std::string md5_AssetBundle;
    std::string md5_ResourcesManifest_cfg;
    std::string url_prefix;
    std::string ab_urlprefix;

    template <class V>
    void VisitFields(V& v) {
        // The visitor gets each field by reference under this name, so changing a string changes
        // the name it is matched by.
        v("minVersion", minVersion);
        v("version", version);
        v("md5_AssetBundle", md5_AssetBundle);
        v("md5_ResourcesManifest_cfg", md5_ResourcesManifest_cfg);
        v("url_prefix", url_prefix);
        v("ab_urlprefix", ab_urlprefix);
    }

    static void Bind(engine::lua::ClassBuilder<MainAppResInfo>& c);
};
