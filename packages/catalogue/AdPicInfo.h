#pragma once
// One ad picture of a game; pictures are fetched and served per group ("subtype").
#include <cstdint>
#include <string>


class AdPicInfo {
public:
    std::string type = "image";
    std::string filename;
    std::int64_t version = 0;
    std::string subtype;

    template <class V>
    void VisitFields(V& v) {
        v("type", type);
        v("filename", filename);
        v("version", version);
        v("subtype", subtype);
    }
};
