/*
 * Runs one fetch of missing main app bundles as a chain of awaited stages. StartDownload clears
 * the last run's fields and starts Run, which awaits VerifyURL and then DownloadBundle. The stages
 * report failure only through m_errorCode: a stage returns at once when it is set, and Run reads
 * it to choose the final state. Cancel and abort go through Stop, which ends the routine and
 * closes the run in its place.
 */
#include "packages/download/PackageDownloader.h"

#include <filesystem>
#include <system_error>

#include "engine/assets/AssetBundleManifest.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Log.h"
#include "packages/download/BundleDownloader.h"
#include "packages/download/URLVerifier.h"
#include "packages/layout/Common.h"
#include "packages/manager/BundleManager.h"
#include "packages/records/ResourcesManifest.h"

namespace {

// The folder name becomes a path under the live package root: one plain name, no way out of that root.
bool IsPlainFolderName(const std::string& name) {
    // The dot names hold no separator and need their own tests: "../x" is refused for its slash,
    // ".." only by the comparison.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

} // namespace

// Defined here because the header only declares URLVerifier, and unique_ptr needs the complete
// type to delete it.
PackageDownloader::PackageDownloader() = default;
PackageDownloader::~PackageDownloader() = default;

bool PackageDownloader::StartDownload(std::vector<std::string> urlGroup, std::vector<std::string> packagesName) {
    if (!BundleManager::IsReady()) return false;
    // A finished, failed or stopped run has m_isDone set, so a new one may start without Reset.
    if (!m_isDone && m_state != emState::None) return false;
    m_isDone = false;
    m_errorCode = emErrorCode::None;
    m_state = emState::None;
    m_completeValue = m_totalValue = 0;
    url_group_ = std::move(urlGroup);
    packages_name_ = std::move(packagesName);
    current_url_.clear();
    StartRoutine(Run());
    return true;
}

// Clears the reported fields only. It does not stop the routine or the downloader, so call it
// after a run has ended or been stopped.
void PackageDownloader::Reset() {
    m_isDone = false;
    m_errorCode = emErrorCode::None;
    m_state = emState::None;
    m_completeValue = m_totalValue = 0;
    current_url_.clear();
}

void PackageDownloader::Error(emErrorCode code, const std::string& message) {
    m_errorCode = code;
    std::string line = emErrorCodeName(code);
    if (!message.empty()) line += " - " + message;
    engine::Log::Error(line);
}

void PackageDownloader::SetState(emState state) {
    m_state = state;
    OnUpdate.Invoke(this);
}

void PackageDownloader::SetStage(float complete, float total) {
    m_completeValue = complete;
    m_totalValue = total;
    OnUpdate.Invoke(this);
}

// The stages are not skipped here after an error: when no address is found, listeners still see
// DownloadBundle before Failed.
engine::Routine PackageDownloader::Run() {
    SetState(emState::VerifyURL);
    co_await VerifyURL();
    SetState(emState::DownloadBundle);
    co_await DownloadBundle();
    SetState(m_errorCode != emErrorCode::None ? emState::Failed : emState::Completed);
    // Set after the final OnUpdate, whose listeners still read IsDone as false, and before OnDone,
    // so that an OnDone listener can call StartDownload at once. Nothing may follow OnDone here,
    // or it would touch the new run's fields.
    m_isDone = true;
    OnDone.Invoke(this);
}

engine::Routine PackageDownloader::VerifyURL() {
    if (m_errorCode != emErrorCode::None) co_return;
    SetStage(0, 1);
    // Rewrites the list in place, which is sound because StartDownload supplies a fresh one for
    // each run.
    for (std::string& url : url_group_) url = Common::CalcBundleDownloadURL(url);
    verifier_ = std::make_unique<URLVerifier>(url_group_);
    verifier_->Start();
    while (!verifier_->IsDone()) co_await engine::NextFrame{};
    // No usable address becomes an empty string, which is the failure test below. It is copied out
    // before the verifier is released.
    current_url_ = verifier_->URL().value_or("");
    verifier_.reset();
    if (current_url_.empty()) {
        Error(emErrorCode::InvalidURL);
        co_return;
    }
    SetStage(1, 1);
}

engine::Routine PackageDownloader::DownloadBundle() {
    if (m_errorCode != emErrorCode::None) co_return;
    SetStage(0, 0);
    // The empty test must come first, since front() on an empty vector is undefined. Only the
    // first name is checked and used.
    if (packages_name_.empty() || !IsPlainFolderName(packages_name_.front())) {
        Error(emErrorCode::InvalidPackageName);
        co_return;
    }
    std::vector<std::string> missing;
    if (auto manifest = Common::LoadMainManifest(Common::MAINAPP)) {
        const std::filesystem::path live = std::filesystem::path(Common::PATH()) / Common::MAINAPP;
        std::error_code ec;
        // With an error code, exists does not throw and gives false on an error, so such a bundle
        // counts as missing. If the manifest lists a, b and c and only b has no file, the list is
        // just b.
        for (const std::string& bundle : manifest->GetAllAssetBundles())
            if (!std::filesystem::exists(live / bundle, ec)) missing.push_back(bundle);
    }
    // Nothing to fetch is no error, so Run goes on to Completed.
    if (missing.empty()) co_return;
    // Kept in a member so that Stop can reach the transfer while this routine is suspended.
    ab_download_ = std::make_shared<BundleDownloader>(current_url_, BundleDownloader::CONCURRENCE_DOWNLOAD_NUMBER);
    ab_download_->Start(Common::PATH() + "/" + packages_name_.front(), std::move(missing),
                        Common::LoadResourcesManifest(Common::MAINAPP));
    for (;;) {
        if (ab_download_->IsDone()) {
            // The downloader publishes its error code before its done flag; the failed list (read under its lock)
            // is checked as well, so a failure is never missed whichever of the two is read.
            const bool failed = !ab_download_->FailedDownloads().empty() || ab_download_->ErrorCode() != emErrorCode::None;
            if (failed) Error(emErrorCode::DownloadBundleFailed);
            co_return;
        }
        // Not reached once the downloader is done, so the last figures reported may be short of
        // the total.
        SetStage(static_cast<float>(ab_download_->CompletedSize()), static_cast<float>(ab_download_->TotalSize()));
        co_await engine::NextFrame{};
    }
}

// The routines stop first; otherwise Run could resume and replace this state with Completed or
// Failed. The error code is left as it was, and the state and OnDone are raised even when no run
// was in progress.
void PackageDownloader::Stop(emState state, bool abort) {
    StopAllRoutines();
    if (verifier_) {
        verifier_->Abort();
        verifier_.reset();
    }
    if (ab_download_) {
        if (abort)
            ab_download_->Abort();
        else
            ab_download_->Cancel();
    }
    SetState(state);
    m_isDone = true;
    OnDone.Invoke(this);
}

void PackageDownloader::CancelDownload() { Stop(emState::Cancel, false); }
void PackageDownloader::AbortDownload() { Stop(emState::Abort, true); }

void PackageDownloader::Bind(engine::lua::ClassBuilder<PackageDownloader>& c) {
    c.Base<engine::Component>();
    // Scripts see the states by these names, so a state added to the enum must be added here too.
    c.Enum<emState>("emState", {{"None", emState::None},
                                {"VerifyURL", emState::VerifyURL},
                                {"DownloadBundle", emState::DownloadBundle},
                                {"Completed", emState::Completed},
                                {"Failed", emState::Failed},
                                {"Cancel", emState::Cancel},
                                {"Abort", emState::Abort},
                                {"Max", emState::Max}});
    c.Method("StartDownload", &PackageDownloader::StartDownload);
    c.Method("CancelDownload", &PackageDownloader::CancelDownload);
    c.Method("AbortDownload", &PackageDownloader::AbortDownload);
    c.Method("Reset", &PackageDownloader::Reset);
    // The events carry only the component, so scripts read the result and progress through these
    // properties.
    c.Property("IsDone", &PackageDownloader::IsDone);
    c.Property("IsFailed", &PackageDownloader::IsFailed);
    c.Property("ErrorCode", &PackageDownloader::ErrorCode);
    c.Property("CurrentState", &PackageDownloader::CurrentState);
    c.Property("CurrentStateCompleteValue", &PackageDownloader::CurrentStateCompleteValue);
    c.Property("CurrentStateTotalValue", &PackageDownloader::CurrentStateTotalValue);
    c.Event("OnUpdate", &PackageDownloader::OnUpdate);
    c.Event("OnDone", &PackageDownloader::OnDone);
}
