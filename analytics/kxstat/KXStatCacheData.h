#pragma once
// Tracker one's session state, persisted as compact JSON under "TAVRO-QV-Cache".
#include <cstdint>

namespace TAVROSTAT {

struct KXStatCacheData {
    bool IsFirstInstall = true;
    std::int32_t sessionFlag = 1;
    std::int64_t lastSessionEndTime = 0; // whole UTC seconds since 1970 of the last pause

    template <class V>
    void VisitFields(V& v) {
        v("IsFirstInstall", IsFirstInstall);
        v("sessionFlag", sessionFlag);
        v("lastSessionEndTime", lastSessionEndTime);
    }
};

} // namespace TAVROSTAT
