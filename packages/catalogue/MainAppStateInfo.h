#pragma once
// What the shell keeps locally about the main app; set and read by the scripts.
#include <cstdint>
#include <string>


class MainAppStateInfo {
public:
    std::string minVersion;
    std::int64_t version = 0;

    template <class V>
    void VisitFields(V& v) {
        v("minVersion", minVersion);
        v("version", version);
    }
};
