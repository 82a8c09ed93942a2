/*
 * Brings one game package up to date in a routine that runs stage by stage: let a verifier pick
 * the server URL, fetch the two new manifests into a staging folder, compare them with the live
 * ones, fetch and check the bundles that differ, then commit the staged files to the live folder.
 * A size check shares the first stages but just adds up what would be fetched. The stages share
 * one error code: after a failure the remaining work stages return at once, while Dispose and
 * EndRun still close the run. Listeners follow it through OnUpdate, OnError and OnDone.
 */
#include "packages/download/GameDownloader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

#include "engine/assets/AssetBundleManifest.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Log.h"
#include "engine/storage/Md5.h"
#include "packages/download/BundleDownloader.h"
#include "packages/download/StagedUpdate.h"
#include "packages/download/URLVerifier.h"
#include "packages/download/WebRequestDownload.h"
#include "packages/layout/Common.h"
#include "packages/manager/SubGameBundleManager.h"
#include "packages/records/DownloadCache.h"
#include "packages/records/ResourcesManifest.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::NextFrame;

namespace {

// The error_code overload makes a path that cannot be examined answer false instead of throwing.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The file holds exactly the bytes the hash was made from (an invalid hash matches nothing).
bool HasHash(const std::string& path, const engine::Hash128& hash) {
    if (!hash.isValid()) return false;
    std::optional<engine::Md5::Digest> digest = engine::Md5::OfFile(path);
    return digest && engine::Hash128(*digest) == hash;
}

// The download and the commit both walk this list in this order with a fixed bound of 2, so a
// third name would need those loops changed as well.
const char* const MANIFESTS[] = {Common::RESOURCES_MANIFEST_FILE_NAME, Common::MAIN_MANIFEST_FILE_NAME};

} // namespace

GameDownloader::GameDownloader() = default;
GameDownloader::~GameDownloader() = default;

void GameDownloader::Awake() { Reset(); }

void GameDownloader::OnDestroy() {
    if (verifier_) verifier_->Abort();
    verifier_.reset();
    ab_download_.reset();
}

// Puts the run state back to idle. m_totalSize is left alone, so the sum of an earlier size check
// can be read until another one replaces it.
void GameDownloader::Reset() {
    m_isDone = false;
    m_isDownload = false;
    m_completeValue = 0;
    m_totalValue = 0;
    m_errorCode = emErrorCode::None;
    m_state = emState::None;
    current_url_.clear();
}

float GameDownloader::CurrentStateProgress() const {
    // A stage without a total yet, as after SetStage(0, 0), reports 0 instead of dividing by zero;
    // min() is the smallest positive normal float, not a negative number.
    if (std::fabs(m_totalValue) < std::numeric_limits<float>::min()) return 0;
    return m_completeValue / m_totalValue;
}

// Weights the stages into one bar: bundles fill 0 to 0.8, the commit 0.8 to 0.9 and Dispose 0.9 to
// 0.95, with 1 kept for Completed. Half of the bundle bytes therefore shows as 0.4. The stages
// before the bundles show 0, and so do Failed, Cancel and Abort.
float GameDownloader::CurrentProgress() const {
    const float f = CurrentStateProgress();
    switch (m_state) {
    case emState::DownloadBundle: return 0.8f * f;
    case emState::CopyCacheFile: return 0.8f + 0.1f * f;
    case emState::Dispose: return 0.9f + 0.05f * f;
    case emState::Completed: return 1;
    default: return 0;
    }
}

bool GameDownloader::StartDownload(std::vector<std::string> urlGroup, const std::string& gamePackName) {
    return BeginRun(std::move(urlGroup), gamePackName, true);
}

bool GameDownloader::StartCheckDownloadSize(std::vector<std::string> urlGroup, const std::string& gamePackName) {
    return BeginRun(std::move(urlGroup), gamePackName, false);
}

bool GameDownloader::BeginRun(std::vector<std::string> urlGroup, const std::string& gamePackName, bool isDownload) {
    // A run is under way when the state has left None and m_isDone is not set yet. A finished,
    // failed or stopped run has m_isDone set, so the same object can be started again.
    if (!m_isDone && m_state != emState::None) return false;
    Reset();
    url_group_ = std::move(urlGroup);
    m_gamePackName = gamePackName;
    m_downloadCacheFilePath = Common::CACHE_PATH() + "/" + Common::ToLower(gamePackName) + "/" +
                              StagedUpdate::DOWNLOAD_CACHE_FILE_NAME;
    m_isDownload = isDownload;
    StartRoutine(isDownload ? UpdateRoutine() : CheckSizeRoutine());
    return true;
}

void GameDownloader::CancelDownload() { StopRun(emState::Cancel, false); }
void GameDownloader::AbortDownload() { StopRun(emState::Abort, true); }

// The routines are stopped first, so that no stage goes on while the objects it uses are released.
// EndRun is no longer reached, which is why the final state, m_isDone and OnDone are handled here;
// Dispose does not run either, so its cleanup and its resume list are left out.
void GameDownloader::StopRun(emState state, bool abort) {
    StopAllRoutines();
    // Past its mark the new version is whole and verified: stopping half way would leave the live folder mixed
    // until the next launch, so the commit is finished now.
    if (m_state == emState::CopyCacheFile) StagedUpdate::FinishPendingCommit(m_gamePackName);
    if (verifier_) verifier_->Abort();
    verifier_.reset();
    if (ab_download_) {
        if (abort)
            ab_download_->Abort();
        else
            ab_download_->Cancel();
    }
    ab_download_.reset();
    SetState(state);
    m_isDone = true;
    OnDone(this);
}

// Records, logs and announces a failure but does not end the calling stage, which has to return by
// itself. A second call replaces the earlier code.
void GameDownloader::Error(emErrorCode code, const std::string& message) {
    m_errorCode = code;
    Log::Error(std::string(emErrorCodeName(code)) + (message.empty() ? "" : " - " + message));
    OnError(this, code, message);
}

void GameDownloader::SetState(emState state) {
    m_state = state;
    OnUpdate(this);
}

void GameDownloader::SetStage(float complete, float total) {
    m_completeValue = complete;
    m_totalValue = total;
    OnUpdate(this);
}

// The states keep advancing after a failure, because the work stages check for one and return at
// once, and Dispose and EndRun still have to run.
engine::Routine GameDownloader::UpdateRoutine() {
    // A commit that a killed run left half done is finished before new manifests overwrite its staged ones.
    if (!StagedUpdate::FinishPendingCommit(m_gamePackName))
        Error(emErrorCode::PreprocessError, "the staged update of an earlier run cannot be committed");
    SetState(emState::VerifyURL);
    co_await VerifyURL();
    SetState(emState::DownloadManifeset);
    co_await DownloadManifeset();
    SetState(emState::DownloadBundle);
    co_await DownloadBundle();
    SetState(emState::CopyCacheFile);
    co_await CopyCacheFile();
    SetState(emState::Dispose);
    co_await Dispose();
    EndRun();
}

// Has no bundle or commit stage, so it fetches manifests only and commits nothing new.
// SumDownloadSize has no state of its own and runs under DownloadManifeset.
engine::Routine GameDownloader::CheckSizeRoutine() {
    if (!StagedUpdate::FinishPendingCommit(m_gamePackName))
        Error(emErrorCode::PreprocessError, "the staged update of an earlier run cannot be committed");
    SetState(emState::VerifyURL);
    co_await VerifyURL();
    SetState(emState::DownloadManifeset);
    co_await DownloadManifeset();
    co_await SumDownloadSize();
    SetState(emState::Dispose);
    co_await Dispose();
    EndRun();
}

void GameDownloader::EndRun() {
    SetState(m_errorCode == emErrorCode::None ? emState::Completed : emState::Failed);
    // Set before OnDone, so that a listener can start the next run from its callback; BeginRun
    // would refuse it otherwise.
    m_isDone = true;
    OnDone(this);
}

engine::Routine GameDownloader::VerifyURL() {
    if (IsFailed()) co_return;
    SetStage(0, 1);
    const Common::BundleDownloadUrlFunc& hook = Common::GetBundleDownloadURLBySubGameFunc();
    if (!hook) {
        m_errorCode = emErrorCode::PreprocessError;
        co_return;
    }
    // The list is rewritten in place. BeginRun fills it afresh for each run, so no URL passes
    // through the hook twice.
    for (auto& url : url_group_) url = hook(url, m_gamePackName);
    verifier_ = std::make_unique<URLVerifier>(url_group_);
    verifier_->Start();
    while (!verifier_->IsDone()) co_await NextFrame{};
    // An empty string stands for "no candidate was chosen" and is what the failure test below
    // looks at.
    current_url_ = verifier_->URL().value_or("");
    if (current_url_.empty()) {
        Error(emErrorCode::InvalidURL, "Empty URL");
        co_return;
    }
    verifier_.reset();
    SetStage(1, 1);
}

// Writes both manifests to the staging folder, not over the live ones, which the comparison still
// needs as the old version. The wait ends on success and failure alike, so the error code decides,
// and one missing manifest fails the whole stage.
engine::Routine GameDownloader::DownloadManifeset() {
    if (IsFailed()) co_return;
    const std::string staging = StagedUpdate::ForPackage(m_gamePackName).staging;
    for (int i = 0; i < 2; ++i) {
        file_download_ = std::make_shared<WebRequestDownload>(current_url_);
        std::shared_ptr<WebRequestDownload> download = file_download_; // outlives a new run's replacement
        co_await download->StartYield(staging, MANIFESTS[i], 0, nullptr, nullptr, 0);
        if (download->errorCode() != WebRequestDownload::ErrorCodeEnum::None) {
            Error(emErrorCode::DownloadMainConfigFileFailed, current_url_ + MANIFESTS[i] + " download failed!");
            co_return;
        }
        file_download_.reset();
        SetStage(static_cast<float>(i), 2);
    }
}

// Only the two new manifests are required. The live ones may be null, as for a package that was
// never installed, and the callers then take FirstInstallList instead of a comparison.
bool GameDownloader::LoadManifests() {
    const std::string staging = StagedUpdate::ForPackage(m_gamePackName).staging;
    m_liveResources = Common::LoadResourcesManifest(m_gamePackName);
    m_newResources = ResourcesManifest::Load(staging + "/" + Common::RESOURCES_MANIFEST_FILE_NAME);
    if (!m_newResources) {
        Error(emErrorCode::LoadNewResourcesManiFestFailed, "Can't load new verion ResourcesManifest!");
        return false;
    }
    m_liveMain = Common::LoadMainManifest(m_gamePackName);
    m_newMain = Common::LoadMainManifestByPath(staging + "/" + Common::MAIN_MANIFEST_FILE_NAME);
    if (!m_newMain) {
        Error(emErrorCode::LoadNewMainManifestFailed, "Can't find new version MainManifest!");
        return false;
    }
    return true;
}

// Names of the downloaded manifests become paths below the package folders.
bool GameDownloader::RefusedNames() {
    // One refused name fails the whole run instead of leaving that bundle out. The second loop
    // tests both the key and the entry's own name, as the two can differ.
    for (const auto& name : m_newMain->GetAllAssetBundles()) {
        if (StagedUpdate::IsSafeBundleName(name)) continue;
        Error(emErrorCode::LoadNewMainManifestFailed, "Refused bundle name: " + name);
        return true;
    }
    for (const auto& [key, entry] : m_newResources->RawData->AssetBundles) {
        if (StagedUpdate::IsSafeBundleName(key) && StagedUpdate::IsSafeBundleName(entry.AssetBundleName)) continue;
        Error(emErrorCode::LoadNewResourcesManiFestFailed, "Refused bundle name: " + key);
        return true;
    }
    return false;
}

// Judges the staged file by its content, so a leftover of another version or a partly written file
// does not count as staged.
bool GameDownloader::IsStagedWithHash(const std::string& bundle) const {
    if (!m_newMain) return false;
    return HasHash(StagedUpdate::ForPackage(m_gamePackName).staging + "/" + bundle, m_newMain->GetAssetBundleHash(bundle));
}

std::vector<std::string> GameDownloader::FirstInstallList() const {
    std::vector<std::string> fetch;
    for (const auto& name : m_newMain->GetAllAssetBundles()) fetch.push_back(name);
    return fetch;
}

// Notes for each name which manifests hold it: 1 live main, 2 new main, 4 live resources, 8 new
// resources. 8 without 4 means fetch; 1 with 2 means fetch if the version changed or the file
// cannot be restored; 1 without 2 means delete. So 10 (2 + 8) is fetched, 5 (1 + 4) is deleted,
// and 15 with equal hashes and a live file needs nothing.
void GameDownloader::CompareBundleDifference(std::vector<std::string>& fetch, std::vector<std::string>& deletes,
                                             const engine::AssetBundleManifest* liveMain,
                                             const engine::AssetBundleManifest* newMain,
                                             const ResourcesManifest* liveResources,
                                             const ResourcesManifest* newResources) const {
    fetch.clear();
    deletes.clear();
    if (!liveMain || !newMain || !newResources) return;
    std::vector<std::pair<std::string, int>> bits; // in the order first met
    std::map<std::string, std::size_t> index;
    // The map holds each name's place in bits, so meeting a name again adds a bit to its entry and
    // leaves the order as it was.
    auto mark = [&](const std::string& name, int bit) {
        auto [it, added] = index.emplace(name, bits.size());
        if (added) bits.emplace_back(name, 0);
        bits[it->second].second |= bit;
    };
    for (const auto& info : liveMain->Bundles()) mark(info.name, 1);
    for (const auto& info : newMain->Bundles()) mark(info.name, 2);
    if (liveResources && liveResources->RawData)
        for (const auto& [key, entry] : liveResources->RawData->AssetBundles) mark(key, 4);
    if (newResources->RawData)
        for (const auto& [key, entry] : newResources->RawData->AssetBundles) mark(key, 8);

    // Kept apart so that the changed bundles follow the new ones in the fetch list.
    std::vector<std::string> changed;
    for (const auto& [name, b] : bits) {
        // Tested first, so a name new to the resources manifest is fetched even when both main
        // manifests hold it with the same hash.
        if ((b & 8) && !(b & 4)) {
            fetch.push_back(name);
        } else if ((b & 1) && (b & 2)) {
            const engine::Hash128 hash = newMain->GetAssetBundleHash(name);
            if (IsFile(Common::GetFileFullName(name, m_gamePackName))) {
                // Compares the hashes in the two manifests; the live file itself is not read,
                // which keeps the pass over all bundles cheap.
                if (liveMain->GetAssetBundleHash(name).ToString() != hash.ToString()) changed.push_back(name);
            } else if (!HasHash(Common::GetInitialFileFullName(name, m_gamePackName), hash)) {
                // Missing from the live folder and not shipped as this version: the launch could not bring it back.
                changed.push_back(name);
            }
        } else if (b & 1) {
            deletes.push_back(name);
        }
    }
    fetch.insert(fetch.end(), changed.begin(), changed.end());
}

engine::Routine GameDownloader::DownloadBundle() {
    if (IsFailed()) co_return;
    // Leftovers of an earlier run must go before any early return, because CopyCacheFile reads
    // these lists and the downloader even when this stage fetched nothing.
    ab_download_.reset();
    m_fetch.clear();
    m_deletes.clear();
    m_staged.clear();
    SetStage(0, 0);
    if (m_gamePackName.empty()) {
        Error(emErrorCode::InvalidPackageName, "");
        co_return;
    }
    if (!LoadManifests() || RefusedNames()) co_return;
    // A comparison needs the live versions of both manifests; if one is missing, the whole new
    // main manifest is fetched.
    if (m_liveResources && m_liveResources->Data && m_liveMain)
        CompareBundleDifference(m_fetch, m_deletes, m_liveMain.get(), m_newMain.get(), m_liveResources.get(),
                                m_newResources.get());
    else
        m_fetch = FirstInstallList();
    // Other packages leave out bundles that have the main app's name anywhere in theirs; the
    // search is case-sensitive.
    if (Common::ToLower(m_gamePackName) != Common::MAINAPP)
        std::erase_if(m_fetch, [](const std::string& n) { return n.find(Common::MAINAPP) != std::string::npos; });
    // Bundles that an earlier run already staged with their new hash are committed without a second fetch.
    for (const auto& name : m_fetch)
        if (IsStagedWithHash(name)) m_staged.push_back(name);
    // Staged bundles leave the fetch list but stay in m_staged for the commit. With a, b and c to
    // fetch and b staged, only a and c are downloaded, and all three are moved later.
    std::erase_if(m_fetch, [this](const std::string& n) {
        return std::find(m_staged.begin(), m_staged.end(), n) != m_staged.end();
    });
    // An empty list is not an error and does not end the run: the commit still moves staged
    // bundles, deletes old ones and puts the new manifests in place.
    if (m_fetch.empty()) {
        Log::Info("local files are right, no need to download again");
        co_return;
    }
    Log::Info("--> download_files count: " + std::to_string(m_fetch.size()));
    ab_download_ = std::make_shared<BundleDownloader>(current_url_, BundleDownloader::CONCURRENCE_DOWNLOAD_NUMBER);
    // The check holds its own reference to the manifest, so it does not depend on m_newMain, which
    // a new run replaces.
    std::shared_ptr<const engine::AssetBundleManifest> newMain = m_newMain;
    ab_download_->SetVerifier([newMain](const std::string& name, const std::string& path) {
        return HasHash(path, newMain->GetAssetBundleHash(name));
    });
    ab_download_->Start(StagedUpdate::ForPackage(m_gamePackName).staging, m_fetch, m_newResources);
    std::shared_ptr<BundleDownloader> downloader = ab_download_;
    for (;;) {
        if (downloader->IsDone()) {
            if (downloader->ErrorCode() != emErrorCode::None)
                Error(emErrorCode::DownloadBundleFailed, downloader->URL() + " failed!");
            co_return;
        }
        SetStage(static_cast<float>(downloader->CompletedSize()), static_cast<float>(downloader->TotalSize()));
        co_await NextFrame{};
    }
}

// The order protects the live folder: the mark with all moves and deletes is written first, then
// the bundles move, old ones are deleted, and the manifests move last, so the live manifests do
// not name new bundles before these are in place. If the run breaks off in between, the mark lets
// FinishPendingCommit complete the work.
engine::Routine GameDownloader::CopyCacheFile() {
    if (IsFailed()) co_return;
    const StagedUpdate::Folders folders = StagedUpdate::ForPackage(m_gamePackName);
    StagedUpdate::CommitData commit;
    commit.Moves = m_staged;
    // Null when DownloadBundle found nothing left to fetch; the moves are then just the bundles
    // staged earlier.
    if (ab_download_)
        for (const auto& name : ab_download_->CompleteDownloads()) commit.Moves.push_back(name);
    commit.Deletes = m_deletes;
    if (!StagedUpdate::WriteCommitMark(folders, commit)) {
        Error(emErrorCode::DownloadFailed, "cannot write the commit mark in " + folders.staging);
        co_return;
    }
    std::string failed;
    if (!StagedUpdate::MoveBundles(folders, commit.Moves, &failed)) {
        Error(emErrorCode::DownloadFailed, "cannot move " + failed + " into " + folders.live);
        co_return; // the mark stays: the next run or launch finishes the commit
    }
    for (const auto& name : commit.Deletes) {
        // The old manifest may name bundles that have no file in the live folder; these are passed
        // over without spending a frame.
        if (!IsFile(folders.live + "/" + name)) continue;
        StagedUpdate::DeleteBundle(folders, name);
        // StopRun can end the routine at a yield like this one, which is why it finishes the
        // commit itself in this state.
        co_await NextFrame{};
    }
    for (int i = 0; i < 2; ++i) {
        SetStage(static_cast<float>(i), 2);
        const std::string from = folders.staging + "/" + MANIFESTS[i];
        const std::string to = folders.live + "/" + MANIFESTS[i];
        Log::Info("<color=blue>COPY:</color>\n" + from + "\n=>\n" + to);
        if (!StagedUpdate::MoveManifest(folders, MANIFESTS[i])) {
            Error(emErrorCode::DownloadFailed, "cannot move " + from + " to " + to);
            co_return;
        }
        co_await NextFrame{};
    }
    // Reached only when every move succeeded, since each failed move above returns with the mark
    // still in place.
    StagedUpdate::EndCommit(folders);
}

// Runs after failure and success alike. A failed run keeps its staging folder, where
// IsStagedWithHash finds the finished bundles next time; a successful update removes the folder
// with all that is left in it.
engine::Routine GameDownloader::Dispose() {
    SetStage(0, 1);
    const StagedUpdate::Folders folders = StagedUpdate::ForPackage(m_gamePackName);
    // The file calls below report into ec instead of throwing, so a leftover that cannot be
    // removed does not fail the run.
    std::error_code ec;
    if (IsFailed()) {
        Log::Error(std::string("Cache content as Download Errors Happened:") + emErrorCodeName(m_errorCode));
        SaveDownloadCacheData();
    } else {
        if (m_isDownload) {
            fs::remove_all(folders.staging, ec);
        } else {
            // A size check drops only the manifests it fetched: bundles staged by a failed update, and their
            // resume list, stay for the next update.
            for (const char* file : MANIFESTS) fs::remove(folders.staging + "/" + file, ec);
            if (fs::is_directory(folders.staging, ec) && fs::is_empty(folders.staging, ec)) fs::remove(folders.staging, ec);
        }
        SubGameBundleManager::Instance();
    }
    SetStage(1, 1);
    co_await NextFrame{};
}

void GameDownloader::SaveDownloadCacheData() {
    if (m_state < emState::DownloadBundle) return;
    std::error_code ec;
    const StagedUpdate::Folders folders = StagedUpdate::ForPackage(m_gamePackName);
    if (!fs::is_directory(folders.staging, ec)) return;
    // A run that failed before its manifests were loaded falls back on the staged file; with
    // neither there are no hashes to record.
    std::shared_ptr<engine::AssetBundleManifest> newMain =
        m_newMain ? m_newMain : Common::LoadMainManifestByPath(folders.staging + "/" + Common::MAIN_MANIFEST_FILE_NAME);
    if (!newMain) return;
    DownloadCache cache;
    // Loaded before adding, so the entries of earlier failed runs are kept.
    cache.Load(m_downloadCacheFilePath);
    std::vector<std::string> arrived = m_staged;
    if (ab_download_)
        for (const auto& name : ab_download_->CompleteDownloads()) arrived.push_back(name);
    for (const auto& name : arrived) {
        const engine::Hash128 hash = newMain->GetAssetBundleHash(name);
        // A bundle without a valid hash in the new manifest is left out, as HasHash would match no
        // file to it.
        if (!hash.isValid()) continue;
        if (auto* entry = cache.Data.AssetBundles.Find(name)) {
            entry->Hash = hash.ToString(); // fetched again for a newer version
            continue;
        }
        Log::Info(std::to_string(cache.Data.AssetBundles.size()) + " - Cache Add:" + name);
        cache.Data.AssetBundles.Add(name, DownloadCacheData::BundleEntry{name, hash.ToString()});
    }
    if (cache.HasData()) cache.Save(m_downloadCacheFilePath);
}

engine::Routine GameDownloader::SumDownloadSize() {
    if (IsFailed()) co_return;
    SetStage(0, 0);
    if (!LoadManifests() || RefusedNames()) co_return;
    m_staged.clear();
    if (m_liveResources && m_liveResources->Data && m_liveMain)
        CompareBundleDifference(m_fetch, m_deletes, m_liveMain.get(), m_newMain.get(), m_liveResources.get(),
                                m_newResources.get());
    else
        m_fetch = FirstInstallList();
    std::int64_t total = 0;
    for (const auto& name : m_fetch) {
        if (IsStagedWithHash(name)) continue;
        // Counts the bytes to be transferred, not those on disk: a compressed bundle with Size 100
        // and CompressSize 40 adds 40. A name the resources manifest does not hold adds nothing.
        if (const auto* entry = m_newResources->Find(name)) total += entry->IsCompress ? entry->CompressSize : entry->Size;
    }
    m_totalSize = total;
    Log::Info("GetTotalDownloadSize:" + std::to_string(total));
    co_await NextFrame{};
}

// Properties bound with a single accessor are read-only for scripts; GamePackName and TotalSize
// pass a setter as well.
void GameDownloader::Bind(engine::lua::ClassBuilder<GameDownloader>& c) {
    c.Enum<emState>("emState", {{"None", emState::None},
                                {"VerifyURL", emState::VerifyURL},
                                {"DownloadManifeset", emState::DownloadManifeset},
                                {"DownloadBundle", emState::DownloadBundle},
                                {"CopyCacheFile", emState::CopyCacheFile},
                                {"Dispose", emState::Dispose},
                                {"Completed", emState::Completed},
                                {"Failed", emState::Failed},
                                {"Cancel", emState::Cancel},
                                {"Abort", emState::Abort},
                                {"Max", emState::Max}});
    c.Property("IsDone", &GameDownloader::IsDone);
    c.Property("IsDownload", &GameDownloader::IsDownload);
    c.Property("IsFailed", &GameDownloader::IsFailed);
    c.Property("ErrorCode", &GameDownloader::ErrorCode);
    c.Property("CurrentState", &GameDownloader::CurrentState);
    c.Property("CurrentStateCompleteValue", &GameDownloader::CurrentStateCompleteValue);
    c.Property("CurrentStateTotalValue", &GameDownloader::CurrentStateTotalValue);
    c.Property("CurrentStateProgress", &GameDownloader::CurrentStateProgress);
    c.Property("CurrentProgress", &GameDownloader::CurrentProgress);
    c.Property("GamePackName", &GameDownloader::GamePackName, &GameDownloader::SetGamePackName);
    c.Property("TotalSize", &GameDownloader::TotalSize, &GameDownloader::SetTotalSize);
}
