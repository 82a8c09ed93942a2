/*
 * Queues usage reports as text, sends them in order and keeps them across runs in the preferences.
 * ReportAd appends to the queue in memory, SendReports posts from its front, and SaveReportLog
 * writes the whole queue back. InitReportLog restores the stored text at the start of a run. The
 * queue and its save flag are shared through the runtime service, so the static methods and the
 * instance work on the same data.
 */
#include "core/services/CommonRequests.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/promotion/C.h"
#include "shell/promotion/PromoteManager.h"
#include "shell/promotion/Report.h"
#include "shell/promotion/ReportModels.h"

namespace MoreGame {
namespace {

// The class-wide report queue belongs to the run.
struct ReportQueue {
    std::deque<std::string> reports;
    // Set by ReportAd and cleared by SaveReportLog; it spares repeated writes of an unchanged
    // queue while the network is unreachable.
    bool needToSave = false;
};

ReportQueue& Queue() { return engine::Runtime::Get().Service<ReportQueue>(); }

} // namespace

std::deque<std::string>& PromoteManager::mReportLog() { return Queue().reports; }
bool& PromoteManager::mNeedToSave() { return Queue().needToSave; }

void PromoteManager::ReportAd(const std::string& promoteAppId, const std::string& actionType,
                              const std::string& pictureId, const std::string& adSource, const std::string& adShowType,
                              const std::string& adLocation, const std::string& entranceSource,
                              const std::string& videoName, const std::string& videoId,
                              const std::string& pictureName) {
    // At the limit the oldest reports give way: with 2000 queued, one is removed and the new one
    // brings the count back to 2000.
    std::deque<std::string>& queue = mReportLog();
    while (queue.size() >= SaveMaxNum) queue.pop_front();
    ReportRequestModel report;
    report.udid = udid();
    report.appId = appId();
    report.promoteAppId = promoteAppId;
    report.deviceType = C::DEVICE_TYPE;
    report.channel = channel();
    report.version = version();
    report.actionType = actionType;
    report.adSource = adSource;
    report.adShowType = adShowType;
    report.entranceSource = entranceSource;
    report.pictureId = pictureId;
    report.videoName = videoName;
    report.videoId = videoId;
    report.pictureName = pictureName;
    report.adLocation = adLocation;
    Report::Stamp(report);
    // The queue holds finished text, so a field set on the record after this call would not be
    // sent.
    queue.push_back(Report::ToText(report));
    mNeedToSave() = true;
}

void PromoteManager::SaveReportLog() {
    mNeedToSave() = false;
    std::string text;
    // The separator follows each report, the last included. An empty queue stores empty text,
    // which clears reports saved earlier.
    for (const std::string& report : mReportLog()) text += report + Report::SEPARATOR;
    engine::PlayerPrefs::SetString(MORE_GAME_REPORT_EVENT, text);
    engine::PlayerPrefs::Save();
}

// Appends without clearing the queue first, so a second call in the same run would queue the
// stored reports twice.
void PromoteManager::InitReportLog() {
    std::string text = engine::PlayerPrefs::GetString(MORE_GAME_REPORT_EVENT, "");
    const std::string separator = Report::SEPARATOR;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(separator, start);
        std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty()) mReportLog().push_back(piece);
        if (end == std::string::npos) break;
        start = end + separator.size();
    }
}

engine::Routine PromoteManager::SendReports() {
    std::deque<std::string>& queue = mReportLog();
    if (queue.empty()) co_return;
    if (!CommonRequests::IsReachable()) {
        if (mNeedToSave()) SaveReportLog();
        co_return;
    }
    // With 12 reports queued and every post succeeding, three steps send 5, 5 and 2.
    std::size_t n = std::min(queue.size(), SendNumPer);
    for (std::size_t i = 0; i < n && !queue.empty(); ++i) {
        // A copy, because ReportAd may change the queue while the post is awaited.
        std::string report = queue.front();
        if (report.empty()) {
            queue.pop_front();
            continue;
        }
        bool delivered = false;
        engine::Routine post = Report::Resend(appKey(), report, [&delivered] { delivered = true; });
        co_await std::move(post);
        // A report leaves the queue only once the server took it; a failed post ends this step.
        if (!delivered) break;
        // Compared again because a full queue may have dropped this report during the wait;
        // popping blindly would then lose an unsent one.
        if (!queue.empty() && queue.front() == report) queue.pop_front();
    }
    // Also runs after a failed post, so reports delivered earlier in this step are not restored
    // and sent again in the next run.
    SaveReportLog();
}

} // namespace MoreGame
