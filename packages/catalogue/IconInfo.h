#pragma once
// A game's icon: its file name and version.
#include <cstdint>
#include <string>


class IconInfo {
public:
    std::string filename;
    std::int64_t version = 0;

    template <class V>
    void VisitFields(V& v) {
        v("filename", filename);
        v("version", version);
    }
};
