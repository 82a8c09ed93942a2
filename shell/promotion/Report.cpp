/*
 * Builds usage reports and posts them. ReportAd fills a model, stamps it, turns it into text and
 * hands it to Resend, which also serves texts that were stored earlier and does the actual
 * request. ToText and Stamp hold the text format and the time fields in one place.
 */
#include "shell/promotion/Report.h"

#include <cstdio>
#include <cstdlib>

#include "engine/runtime/WallClock.h"
#include "engine/serial/FieldSerializer.h"
#include "shell/promotion/C.h"
#include "shell/promotion/ReportModels.h"
#include "shell/promotion/Requests.h"

namespace MoreGame {

// The strings are taken by value because the coroutine goes on after its caller's temporaries are
// gone.
engine::Routine Report::Resend(std::string appKey, std::string data, std::function<void()> onDelivered) {
    engine::Routine post = Requests::RequestInfo<ReportResponseModel>(
        C::REPORT_URL_AD, std::move(data),
        [onDelivered](Requests::RequestPtr, ReportResponseModel) {
            // The reply's contents are not looked at; the callback running at all counts as
            // delivery.
            if (onDelivered) onDelivered();
        },
        std::move(appKey));
    co_await std::move(post);
}

// All twelve parameters are strings, so two swapped arguments still compile. The key is not part
// of the report; it goes to the request only.
engine::Routine Report::ReportAd(std::string appKey, std::string udid, std::string appId, std::string promoteAppId,
                                 std::string deviceType, std::string channel, std::string version,
                                 std::string actionType, std::string adSource, std::string adShowType,
                                 std::string pictureId, std::string adLocation) {
    ReportRequestModel report;
    report.udid = std::move(udid);
    report.appId = std::move(appId);
    report.promoteAppId = std::move(promoteAppId);
    report.deviceType = std::move(deviceType);
    report.channel = std::move(channel);
    report.version = std::move(version);
    report.actionType = std::move(actionType);
    report.adSource = std::move(adSource);
    report.adShowType = std::move(adShowType);
    report.pictureId = std::move(pictureId);
    report.adLocation = std::move(adLocation);
    // The time must be set before ToText, which fixes the report's contents.
    Stamp(report);
    engine::Routine post = Resend(std::move(appKey), ToText(report));
    co_await std::move(post);
}

void Report::Stamp(ReportRequestModel& report) {
    report.localTime = engine::WallClock::LocalNow().ToText();
    report.localTimeZone = ZoneText(static_cast<long>(engine::WallClock::UtcOffsetNow().count()));
}

// The sign comes from the offset and the digits from its absolute value: -12600 s is 210 minutes,
// giving "-03:30", and 19800 s gives "+05:30".
std::string Report::ZoneText(long offsetSeconds) {
    long minutes = std::labs(offsetSeconds) / 60;
    char text[48];
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", offsetSeconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

std::string Report::ToText(const ReportRequestModel& report) {
    std::string compact = engine::serial::ToText(report);
    // Every value is a text, so each "+" stands inside a JSON string, where \u002b reads back the same.
    std::string out;
    // Each escaped plus adds five characters, so 16 spare ones cover three before the string has
    // to grow.
    out.reserve(compact.size() + 16);
    for (char ch : compact) {
        // A zone such as "+08:00" puts a plus into the report, so this branch is taken even when
        // the caller's texts have none.
        if (ch == '+') out += "\\u002b";
        else out += ch;
    }
    return out;
}

} // namespace MoreGame
