#pragma once
// The one cross-promotion client of the process: entry icons, the interstitial queue, picture and video
// caches and the persistent report queue. This is its start: the log switch and helpers, the more-games
// switch and the one-time initialisation that the core and the start-up sequence call.
#include <exception>
#include <string>

#include "core/services/ComponentSingleton.h"

class PromoteManager : public ComponentSingleton<PromoteManager> {
public:
    // The client's own log switch: off until the start-up sequence (or its corner-press switch) sets it.
    static inline bool isPromoteLogEnabled = false;

    static void Log(const std::string& text, const engine::Object* context = nullptr);
    static void LogWarning(const std::string& text, const engine::Object* context = nullptr);
    static void LogError(const std::string& text, const engine::Object* context = nullptr);
    static void LogError(const std::exception& error);

    // True once the more-games entry data has been fetched and holds at least one entry.
    bool isMoreGameEnabled() const { return m_moreGameFetched && m_moreGameEntryCount > 0; }
    // Called by the fetch of the more-games entry data when it has finished.
    void OnMoreGameEntriesFetched(std::size_t entryCount);

    // Initialises the client once; later calls do nothing.
    void DoInit();
    bool isInitialised() const { return m_initialised; }

    static constexpr const char* LOG_PREFIX = "PROMOTE: ";

private:
    bool m_initialised = false;
    bool m_moreGameFetched = false;
    std::size_t m_moreGameEntryCount = 0;
};
