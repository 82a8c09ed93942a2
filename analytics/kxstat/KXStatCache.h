#pragma once
// Holds the run's session record: loaded from the preferences on first access, written back by Save.
#include <string>

#include "analytics/kxstat/KXStatCacheData.h"

namespace TAVROSTAT {

class KXStatCache {
public:
    static constexpr const char* CacheKey = "TAVRO-QV-Cache";

    // The loaded record (Init on first access).
    static KXStatCacheData& data();
    // Reads the preference; an empty, absent or unreadable value gives a new record, not saved.
    static void Init();
    // Writes the record and flushes the preferences.
    static void Save();
};

} // namespace TAVROSTAT
