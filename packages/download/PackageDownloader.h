#pragma once
// Fetches the main app's bundles that are missing from its live folder into a named package folder
// (Common::PATH() + "/" + the first package name). A scene component run as one routine: choose the address
// (VerifyURL), then fetch over one connection (DownloadBundle), then Completed or Failed. Nothing in the app
// starts it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"
#include "packages/manager/emErrorCode.h"

class BundleDownloader;
class URLVerifier;

class PackageDownloader : public engine::Component {
public:
    enum class emState : std::int32_t {
        None = 0,
        VerifyURL = 1,
        DownloadBundle = 2,
        Completed = 3,
        Failed = 4,
        Cancel = 5,
        Abort = 6,
        Max = 7,
    };

    engine::Event<PackageDownloader*> OnUpdate;
    engine::Event<PackageDownloader*> OnDone;

    PackageDownloader();
    ~PackageDownloader() override;

    // False while the main app's package manager is not ready, or while a run is in progress.
    bool StartDownload(std::vector<std::string> urlGroup, std::vector<std::string> packagesName);
    void CancelDownload();
    void AbortDownload();
    void Reset();
    // Sets the code and logs its name (+ " - " + message) at error level; raises nothing.
    void Error(emErrorCode code, const std::string& message = {});

    bool IsDone() const { return m_isDone; }
    bool IsFailed() const { return m_errorCode != emErrorCode::None; }
    emErrorCode ErrorCode() const { return m_errorCode; }
    emState CurrentState() const { return m_state; }
    float CurrentStateCompleteValue() const { return m_completeValue; }
    float CurrentStateTotalValue() const { return m_totalValue; }
    const std::string& CurrentURL() const { return current_url_; }

    static void Bind(engine::lua::ClassBuilder<PackageDownloader>& c);

private:
    engine::Routine Run();
    engine::Routine VerifyURL();
    engine::Routine DownloadBundle();
    void SetState(emState state);
    void SetStage(float complete, float total);
    void Stop(emState state, bool abort);

    bool m_isDone = false;
    emErrorCode m_errorCode = emErrorCode::None;
    emState m_state = emState::None;
    float m_completeValue = 0;
    float m_totalValue = 0;
    std::vector<std::string> url_group_;
    std::string current_url_;
    std::vector<std::string> packages_name_;
    std::unique_ptr<URLVerifier> verifier_;
    std::shared_ptr<BundleDownloader> ab_download_;
};
