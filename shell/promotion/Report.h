#pragma once
// Posting usage reports to the tracking server's "/promo" path, signed with the app's key, and the report
// text itself: the compact JSON of one ReportRequestModel in which a "+" is written \u002b, so that the
// stored queue (texts joined by "+++") splits back into the same reports.
#include <functional>
#include <string>

#include "engine/routine/Routine.h"

namespace MoreGame {

struct ReportRequestModel;

class Report {
public:
    // Posts a stored report text unchanged; onDelivered runs when the server answered it.
    static engine::Routine Resend(std::string appKey, std::string data, std::function<void()> onDelivered = {});
    // Builds one report stamped now and posts it at once, outside the queue.
    static engine::Routine ReportAd(std::string appKey, std::string udid, std::string appId, std::string promoteAppId,
                                    std::string deviceType, std::string channel, std::string version,
                                    std::string actionType, std::string adSource, std::string adShowType,
                                    std::string pictureId, std::string adLocation);

    // Stamps localTime and localTimeZone with the local clock now.
    static void Stamp(ReportRequestModel& report);
    static std::string ToText(const ReportRequestModel& report);
    // "±hh:mm" of an offset from UTC in seconds.
    static std::string ZoneText(long offsetSeconds);

    static constexpr const char* SEPARATOR = "+++";
};

} // namespace MoreGame
