#pragma once
// One banner of the shell; "app" names its cache folder and keys the local banner map.
#include <cstdint>
#include <string>


class BannerInfo {
public:
    std::string app;
    std::string url_prefix;
    std::string filename;
    std::int32_t version = 0;

    template <class V>
    void VisitFields(V& v) {
        v("app", app);
        v("url_prefix", url_prefix);
        v("filename", filename);
        v("version", version);
    }
};
