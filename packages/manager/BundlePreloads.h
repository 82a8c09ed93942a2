#pragma once
// The asynchronous side of a package manager: bundles preloaded through bundle web requests of the
// package's live paths (CRC and hash checked on every attempt, one request per path shared by every
// preload of it, a bounded retry), preloads of lists of bundles, promise loads with a retry prompt the
// caller supplies, and the launch path that reads the two manifests through web requests.
//
// BundlePreloads holds what does not depend on the manager type (texts, the progress sum, the wait for a
// prompt's answer); the manager's own members are defined below it, after BundleGameManagerBase.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleWebRequest.h"
#include "engine/net/Network.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "packages/records/ResourcesManifest.h"
#include "packages/records/ResourcesPackages.h"

class BundlePreloads {
public:
    static constexpr int REDIRECT_LIMIT = 5;
    static constexpr int TIMEOUT_SECONDS = 60;
    // How long a retry prompt may stay unanswered before the load that asked gives up.
    static constexpr float PROMPT_ANSWER_SECONDS = 30.0f;
    static constexpr const char* MAIN_MANIFEST_BUNDLE = "AssetBundle";

    // The answer to one retry prompt: the first answer counts, later ones and answers after the wait
    // ended are ignored.
    struct PromptAnswer {
        bool answered = false;
        bool retry = false;
        bool expired = false;
        // False when the answer came too late or a second time.
        bool Accept(bool value) {
            if (answered || expired) return false;
            answered = true;
            retry = value;
            return true;
        }
    };

    // Held by the callbacks of a promise's preload: when the last of them goes without a settling call (a
    // launch stopped the routines that held them), onDropped runs at the start of the next frame, so the
    // promise still settles and nothing runs inside the routine scheduler.
    class SettleGuard {
    public:
        explicit SettleGuard(std::function<void()> onDropped) : m_onDropped(std::move(onDropped)) {}
        ~SettleGuard();
        SettleGuard(const SettleGuard&) = delete;
        SettleGuard& operator=(const SettleGuard&) = delete;
        void Disarm() { m_onDropped = nullptr; }

    private:
        std::function<void()> m_onDropped;
    };

    // What a list preload gathers from its bundles' callbacks.
    struct Gathered {
        std::vector<std::shared_ptr<engine::AssetBundle>> loaded;
        std::optional<std::vector<std::shared_ptr<engine::AssetBundle>>> finished;
        std::optional<std::runtime_error> failure;
    };

    // Waits, one frame at a time, until the prompt is answered or PROMPT_ANSWER_SECONDS of unscaled time
    // have passed; in the second case the answer is marked expired and onExpired runs.
    static engine::Routine WaitForAnswer(std::shared_ptr<PromptAnswer> answer, std::function<void()> onExpired = {});

    // Whether the device may reach the address: local files always can.
    static bool MayReach(const std::string& path);
    // A bundle of this package (its name contains the package name) or the main manifest bundle, and a
    // name that stays inside the package folder.
    static bool IsPreloadable(const std::string& name, const std::string& gamePackName);
    // The fraction of a list preload: the bundles before this one count whole, this one by its own fraction.
    static float ListProgress(std::size_t index, std::size_t count, float fraction);
    // The fraction of one request: its download progress, or the bytes against the expected size while
    // the progress stays 0.
    static float RequestProgress(const engine::BundleWebRequest& request, std::int64_t size);

    static std::string TriedLine(int retriedCount, int maxRetryCount, const std::string& path, std::size_t inFlight);
    static std::string DownloadFailedText(std::size_t downloaded, std::size_t all);
};
