#pragma once
// One extra resource file of the catalogue: fetched from `url` + its file name into `localPath` (folder
// and file name separated by "/"). The app reads only `url` and `localPath`; the rest is for the scripts.
#include <cstdint>
#include <string>

#include "engine/lua/BindFwd.h"

class ExtendResInfo {
public:
    enum class UpdateType : std::int32_t { None = 0, Delete = 1, Update = 2 };

    std::string url;
    std::string localPath;
    std::int64_t version = 0;
    std::string md5;
    UpdateType updateType = UpdateType::None;

    template <class V>
    void VisitFields(V& v) {
        v("url", url);
        v("localPath", localPath);
        v("version", version);
        v("md5", md5);
        v("updateType", updateType);
    }

    static void Bind(engine::lua::ClassBuilder<ExtendResInfo>& c);
};
