/*
 * Answers what a bundle preload needs to know as it runs: whether a path can be reached, whether a
 * name may be loaded, how far along it is and what text to show. Only the timed wait, which shares
 * its answer with the prompt, and the guard's posted callback reach beyond a single call.
 */
#include "packages/manager/BundlePreloads.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"
#include "packages/manager/BundleLoads.h"

engine::Routine BundlePreloads::WaitForAnswer(std::shared_ptr<PromptAnswer> answer, std::function<void()> onExpired) {
    const float deadline = engine::Time::unscaledTime() + PROMPT_ANSWER_SECONDS;
    while (!answer->answered && engine::Time::unscaledTime() < deadline) co_await engine::NextFrame{};
    // Tested again because the loop also ends on time; an answer given by the last frame still
    // wins over expiry.
    if (answer->answered) co_return;
    answer->expired = true;
    if (onExpired) onExpired();
}

BundlePreloads::SettleGuard::~SettleGuard() {
    if (!m_onDropped) return;
    // Without a runtime (it is being torn down) nobody is left to hear of it.
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->MainThread().Post(std::move(m_onDropped));
}

bool BundlePreloads::MayReach(const std::string& path) {
    return engine::BundleWebRequest::IsLocalAddress(path) ||
           engine::Network::Reachability() != engine::NetworkReachability::NotReachable;
}

bool BundlePreloads::IsPreloadable(const std::string& name, const std::string& gamePackName) {
    if (name == MAIN_MANIFEST_BUNDLE) return true;
    return name.find(gamePackName) != std::string::npos && BundleLoads::IsSafeBundleName(name);
}

// With count 4, index 1 and fraction 0.5 the result is (1 + 0.5) / 4 = 0.375; an empty list reads
// as complete instead of dividing by zero.
float BundlePreloads::ListProgress(std::size_t index, std::size_t count, float fraction) {
    if (count == 0) return 1.0f;
    return (static_cast<float>(index) + std::clamp(fraction, 0.0f, 1.0f)) / static_cast<float>(count);
}

float BundlePreloads::RequestProgress(const engine::BundleWebRequest& request, std::int64_t size) {
    float p = request.downloadProgress();
    // A size of 0 skips the fallback and its division; 512 bytes of 2048 give 0.25.
    if (p == 0.0f && size != 0) p = static_cast<float>(static_cast<double>(request.downloadedBytes()) / size);
    return p;
}

std::string BundlePreloads::TriedLine(int retriedCount, int maxRetryCount, const std::string& path,
                                      std::size_t inFlight) {
    return "Tried: " + std::to_string(retriedCount) + " --> " + std::to_string(maxRetryCount) + "\n" + path +
           "\nDownloading Count:" + std::to_string(inFlight);
}

std::string BundlePreloads::DownloadFailedText(std::size_t downloaded, std::size_t all) {
    return "Download failed:\nDownloaded: " + std::to_string(downloaded) + "\nAll: " + std::to_string(all);
}
