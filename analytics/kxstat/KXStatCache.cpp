/*
 * Keeps the session record in memory for the run and mirrors it in the preferences as text. The
 * first data call loads it through Init; changes made through the returned reference reach the
 * preferences when Save is called.
 */
#include "analytics/kxstat/KXStatCache.h"

#include <optional>

#include "engine/runtime/Log.h"
#include "engine/runtime/RunState.h"
#include "engine/serial/FieldSerializer.h"
#include "engine/storage/PlayerPrefs.h"

namespace TAVROSTAT {

namespace {
struct CacheState {
    std::optional<KXStatCacheData> _data;
};
CacheState& State() { return engine::RunState<CacheState>(); }
} // namespace

KXStatCacheData& KXStatCache::data() {
    if (!State()._data) Init();
    return *State()._data;
}

void KXStatCache::Init() {
    const std::string text = engine::PlayerPrefs::GetString(CacheKey);
    KXStatCacheData record;
    if (!text.empty()) {
        std::string error;
        // Parsed apart, so a failed parse cannot leave half-read fields in record.
        KXStatCacheData parsed;
        if (engine::serial::FromText(text, parsed, &error)) record = parsed;
        else engine::Log::Warning(std::string("KXStatCache: the stored session record is not JSON (") + error +
                                  "); a new one is used");
    }
    State()._data = record;
}

void KXStatCache::Save() {
    std::string json;
    try {
        json = engine::serial::ToText(data());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("json转换错误请检查对象结构 KXStatCache Save() ") + e.what());
        // Empty text makes a later Init start from a default record.
        json.clear();
    }
    engine::PlayerPrefs::SetString(CacheKey, json);
    engine::PlayerPrefs::Save();
}

} // namespace TAVROSTAT
