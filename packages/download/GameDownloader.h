#pragma once
// Brings one package from the server into its live folder, or only measures what that would fetch. A scene
// component, one per package, created and driven by the download queue; scripts read its progress and state.
// A run is a chain of routines on the main thread, one stage per state: choose the address (VerifyURL), fetch
// the two manifests into the staging folder (DownloadManifeset), compare them with the live ones and fetch the
// new and changed bundles into the staging folder, each checked against its MD5 in the new main manifest
// (DownloadBundle), commit the staged version into the live folder (CopyCacheFile, see StagedUpdate) and
// clean up (Dispose). A failed or cut run leaves the installed version whole; the bundles that arrived stay
// staged and are not fetched again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"
#include "packages/manager/emErrorCode.h"

namespace engine {
class AssetBundleManifest;
}
class BundleDownloader;
class ResourcesManifest;
class URLVerifier;
class WebRequestDownload;

class GameDownloader : public engine::Component {
public:
    enum class emState : std::int32_t {
        None = 0,
        VerifyURL = 1,
        DownloadManifeset = 2,
        DownloadBundle = 3,
        CopyCacheFile = 4,
        Dispose = 5,
        Completed = 6,
        Failed = 7,
        Cancel = 8,
        Abort = 9,
        Max = 10,
    };

    // Raised on every state and progress change.
    engine::Event<GameDownloader*> OnUpdate;
    // Raised once when a run ends (completed, failed, cancelled, aborted).
    engine::Event<GameDownloader*> OnDone;
    // Raised by Error.
    engine::Event<GameDownloader*, emErrorCode, const std::string&> OnError;

    GameDownloader();
    ~GameDownloader() override;

    void Awake() override;
    void OnDestroy() override;

    // False, nothing done, while a run is in progress (not done and the state not None).
    bool StartDownload(std::vector<std::string> urlGroup, const std::string& gamePackName);
    bool StartCheckDownloadSize(std::vector<std::string> urlGroup, const std::string& gamePackName);
    // Stops the run: state Cancel (Abort), OnUpdate, IsDone, OnDone. The error code is kept. A run stopped while
    // it commits finishes the commit first.
    void CancelDownload();
    void AbortDownload();
    // Clears the run's fields (also done when the component awakes).
    void Reset();
    // Sets the code, logs its name (+ " - " + message) at error level and raises OnError.
    void Error(emErrorCode code, const std::string& message);

    bool IsDone() const { return m_isDone; }
    bool IsDownload() const { return m_isDownload; }
    bool IsFailed() const { return m_errorCode != emErrorCode::None; }
    emErrorCode ErrorCode() const { return m_errorCode; }
    emState CurrentState() const { return m_state; }
    float CurrentStateCompleteValue() const { return m_completeValue; }
    float CurrentStateTotalValue() const { return m_totalValue; }
    // 0 while the stage total is 0.
    float CurrentStateProgress() const;
    // What the shell shows: 0.8 of the bundle stage, 0.1 of the commit, 0.05 of the clean-up, 1 once completed.
    float CurrentProgress() const;
    const std::string& GamePackName() const { return m_gamePackName; }
    void SetGamePackName(std::string name) { m_gamePackName = std::move(name); }
    std::int64_t TotalSize() const { return m_totalSize; }
    void SetTotalSize(std::int64_t size) { m_totalSize = size; }
    // The chosen package address (ends with "/").
    const std::string& CurrentURL() const { return current_url_; }
    // The package's resume list: Common::CACHE_PATH() + "/" + package + "/DownloadCache.cfg"; empty before a run.
    const std::string& DOWNLOADCACHE_FILE_PATH() const { return m_downloadCacheFilePath; }

    // Fills fetch (new names first, then changed ones) and deletes from the four manifests; any of the live
    // main, staged main or staged resources manifest missing leaves both empty. Bundles already staged with
    // their new MD5 are not fetched again; a bundle whose live file is missing is fetched unless the shipped
    // folder holds it with its new hash.
    void CompareBundleDifference(std::vector<std::string>& fetch, std::vector<std::string>& deletes,
                                 const engine::AssetBundleManifest* liveMain, const engine::AssetBundleManifest* newMain,
                                 const ResourcesManifest* liveResources, const ResourcesManifest* newResources) const;

    static void Bind(engine::lua::ClassBuilder<GameDownloader>& c); // defined in GameDownloader.cpp

private:
    bool BeginRun(std::vector<std::string> urlGroup, const std::string& gamePackName, bool isDownload);
    void StopRun(emState state, bool abort);
    void SetState(emState state);
    void SetStage(float complete, float total);
    engine::Routine UpdateRoutine();
    engine::Routine CheckSizeRoutine();
    engine::Routine VerifyURL();
    engine::Routine DownloadManifeset();
    engine::Routine DownloadBundle();
    engine::Routine CopyCacheFile();
    engine::Routine Dispose();
    engine::Routine SumDownloadSize();
    void EndRun();
    void SaveDownloadCacheData();
    bool LoadManifests();
    bool RefusedNames();
    std::vector<std::string> FirstInstallList() const;
    bool IsStagedWithHash(const std::string& bundle) const;

    bool m_isDone = false;
    bool m_isDownload = false;
    emErrorCode m_errorCode = emErrorCode::None;
    emState m_state = emState::None;
    float m_completeValue = 0;
    float m_totalValue = 0;
    std::vector<std::string> url_group_;
    std::string current_url_;
    std::string m_gamePackName;
    std::int64_t m_totalSize = 0;
    std::unique_ptr<URLVerifier> verifier_;
    std::shared_ptr<BundleDownloader> ab_download_;
    std::shared_ptr<WebRequestDownload> file_download_;
    std::string m_downloadCacheFilePath;

    // The run's manifests and lists.
    std::shared_ptr<ResourcesManifest> m_liveResources, m_newResources;
    std::shared_ptr<engine::AssetBundleManifest> m_liveMain, m_newMain;
    std::vector<std::string> m_fetch, m_deletes;
    std::vector<std::string> m_staged; // bundles found staged with their new MD5, committed with the fetched ones
    std::vector<std::string> m_arrived; // bundles fetched and verified this run
};
