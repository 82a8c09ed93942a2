#pragma once
// The one cross-promotion client of the process: the entry-icon list, the short interstitial queue, the
// picture and video caches in the persistent folder and the persistent queue of usage reports. A service
// loop, started when the client is made, fetches and sends every 10 seconds of game time.
//
// The source is split by concern: PromoteManager.cpp (start, service loop, answers, device facts, logging),
// PromoteManagerInterstitials.cpp (taking, readiness, recycling), PromoteManagerViews.cpp (view records),
// PromoteManagerCaches.cpp (pictures and videos), PromoteManagerReports.cpp (the report queue),
// PromoteManagerBind.cpp (the script API).
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/services/ComponentSingleton.h"
#include "engine/assets/Texture2D.h"
#include "engine/audio/AudioSource.h"
#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Event.h"
#include "shell/promotion/DisplayModels.h"
#include "shell/promotion/EntryModels.h"
#include "shell/promotion/InterstitialModels.h"
#include "shell/promotion/MoreGameListModels.h"

class JSONObject;

namespace MoreGame {

class PromoteManager : public ComponentSingleton<PromoteManager> {
public:
    using TexturePtr = std::shared_ptr<engine::Texture2D>;
    using InterstitialPtr = std::shared_ptr<InterstitialDataModel>;

    static constexpr const char* LOG_PREFIX = "PROMOTE: ";
    static constexpr const char* CACHE_KEY = "more_game_texs";
    static constexpr const char* MORE_GAME_REPORT_EVENT = "MORE_GAME_REPORT_EVENT";
    static constexpr const char* SESSION_KEY = "session_id";
    static constexpr const char* LOG_SWITCH_NAME = "PromoteLogSwitcher";
    static constexpr const char* DEFAULT_ICON = "kxmoregame_button_default";
    static constexpr const char* DEFAULT_ICONS_FOLDER = "moregame/defaulticons/";
    static constexpr std::size_t SaveMaxNum = 2000;
    static constexpr std::size_t SendNumPer = 5;
    static constexpr std::size_t INTERSTITIALS_AHEAD = 2;
    static constexpr float CYCLE_SECONDS = 10.0f;
    static constexpr float PRELOAD_SECONDS = 5.0f;

    // ---------------------------------------------------------------- state (declaration order of the record)
    std::optional<std::vector<MoreGameEntryData>> mMoreGameEntryDataList; // none until an accepted answer
    bool isMoreGameEntryDataFetchFinished = false;
    std::deque<InterstitialPtr> mInterstitialData;
    InterstitialPtr _currentInterstitial;
    std::vector<std::pair<std::string, std::string>> mCachedTextures; // address -> file, in insertion order
    std::vector<std::string> mDownloading;
    engine::SystemLanguage mLanguage = engine::SystemLanguage::English;
    bool isInited = false;
    TexturePtr mDefaultIcon;
    std::vector<TexturePtr> mDefaultIcons;
    std::int32_t _sessionId = -1;
    engine::Event<bool> OnMoreGameEntryDataFinished;
    engine::Ref<engine::AudioSource> _audioSource;
    // The full more-games list: nothing fills it.
    std::optional<MoreGameDataModel> mMoreGameData;

    // The client's own log switch: off until the start-up sequence (or its corner-press switch) sets it.
    static inline bool isPromoteLogEnabled = false;
    static void Log(const std::string& text, const engine::Object* context = nullptr);
    static void LogWarning(const std::string& text, const engine::Object* context = nullptr);
    static void LogError(const std::string& text, const engine::Object* context = nullptr);
    static void LogError(const std::exception& error, const engine::Object* context = nullptr);

    // ---------------------------------------------------------------- entry icons
    bool isMoreGameEnabled() const { return IsEntryDataReady(); }
    bool IsEntryDataReady() const {
        return isMoreGameEntryDataFetchFinished && mMoreGameEntryDataList && !mMoreGameEntryDataList->empty();
    }
    std::shared_ptr<DisplayModel> GetRandomIcon(bool isSelfFetchEnable);
    std::shared_ptr<DisplayModel> GetEntryTexAction();
    std::shared_ptr<DisplayModel> GetRandomDefault();
    TexturePtr defaultIcon();

    // ---------------------------------------------------------------- interstitials
    bool isInterstitialReady();
    InterstitialPtr currentInterstitial();
    void SetCurrentInterstitial(const InterstitialPtr& ignored);
    bool isIntertitialVideo() const { return _currentInterstitial && _currentInterstitial->IsVideo(); }
    std::shared_ptr<DisplayInterstitialModel> GetInterstitialDisplayModel();
    std::shared_ptr<DisplayModel> GetInterstitialInfo();
    // Counts one caching attempt of a queued interstitial's video and starts its download when not cached.
    void CacheVideo(InterstitialDataModel& interstitial);

    // ---------------------------------------------------------------- full more-games list
    std::vector<std::shared_ptr<DisplayModel>> GetBanners();
    std::vector<std::shared_ptr<DisplayModel>> GetTables();
    std::shared_ptr<DisplayModel> GetTexAction();

    // ---------------------------------------------------------------- pictures and videos
    TexturePtr GetTexture(const std::string& url, bool isForFetching = false);
    void OnTextureFetched(const TexturePtr& texture, const std::string& url, bool isDisposeTex);
    std::string SaveImage(TexturePtr texture, const std::string& name, bool disposeTex);
    engine::Routine RequestImage(std::string url, std::function<void(TexturePtr, std::string)> callback);
    engine::Routine PreloadImages();
    void InitDict();
    void SaveDict();
    std::string GetVideoShortLocalPath(const std::string& url);
    std::string GetVideoFullLocalPath(const std::string& url);
    engine::Routine CacheVideo(std::string url);
    // The file a picture address is cached in: its text hash + ".png" under "more_game/".
    static std::string PictureFileName(const std::string& url);
    const std::string* CachedPath(const std::string& url) const;

    // ---------------------------------------------------------------- reports
    void ReportAd(const std::string& promoteAppId, const std::string& actionType, const std::string& pictureId,
                  const std::string& adSource, const std::string& adShowType, const std::string& adLocation,
                  const std::string& entranceSource, const std::string& videoName, const std::string& videoId,
                  const std::string& pictureName);
    static void SaveReportLog();
    static void InitReportLog();
    // The class-wide report queue of this run.
    static std::deque<std::string>& mReportLog();
    static bool& mNeedToSave();
    // One report step of the service loop: up to SendNumPer posts while the network is reachable.
    engine::Routine SendReports();

    // ---------------------------------------------------------------- device facts
    bool isChinese() const;
    std::string channel() const;
    std::string appId() const;
    std::string appKey() const { return appId(); }
    std::string language() const { return isChinese() ? "cn" : "en"; }
    std::string deviceModel() const { return "IOS"; }
    std::string udid() const;
    std::string version() const;
    std::string launchTime() const;
    std::int32_t sessionId();
    std::string sessionFlag() { return std::to_string(sessionId()); }

    // ---------------------------------------------------------------- life cycle
    void DoInit();
    bool isInitialised() const { return isInited; }
    void PlayClickSound() {}
    engine::AudioSource* mAudioSource();
    // Stores the picture map and the report queue, empties the queue; run when the client's object goes.
    void DestroyStep();

    // Request bodies as sent.
    std::string EntryRequestBody() const;
    std::string InterstitialRequestBody() const;
    void OnEntryAnswer(const MoreGameEntryDataResponseModel& answer);
    void OnInterstitialAnswer(const JSONObject& answer, const std::string& body);

    static void Bind(engine::lua::ClassBuilder<PromoteManager>& c);

protected:
    void Init() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    engine::Routine ServiceLoop();
    std::shared_ptr<DisplayModel> ListItemView(const MoreGameBaseItem& item);
    engine::Routine DownloadPicture(std::string url);
    void Recycle(InterstitialPtr interstitial);
    bool m_destroyStepDone = false;
    std::set<std::string> m_videoDownloads; // one download at a time per video address
    // Taken at the first read: the start does not move, while the clocks' readings jitter below a millisecond.
    mutable std::string m_launchTime;
};

} // namespace MoreGame
