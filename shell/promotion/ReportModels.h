/*
 * Carries the text fields of a usage report out, and the outcome code and message of its answer
 * back. Both structs describe themselves through VisitFields, which hands each member with its
 * wire name to a visitor, so one list can serve both reading and writing. A new member takes part
 * only once it is listed there too.
 */
#pragma once
// One usage report of the promotion client and the tracking server's answer to it.
#include <cstdint>
#include <string>

namespace MoreGame {

struct ReportRequestModel {
    std::string udid;
    std::string appId;
    std::string promoteAppId;
    std::string deviceType;
    std::string channel;
    std::string version;
    std::string actionType;
    std::string adSource;
    std::string adShowType;
    std::string entranceSource;
    std::string pictureId;
    std::string videoName;
    std::string videoId;
    std::string pictureName;
    std::string adLocation;
    std::string localTime;     // "yyyy-MM-dd HH:mm:ss"
    std::string localTimeZone; // "+08:00", "-05:00", "+05:30"
    // Not const, so that a visitor may fill the members as well as read them.
    template <class V>
    void VisitFields(V& v) {
        v("udid", udid);
        v("appId", appId);
        v("promoteAppId", promoteAppId);
        v("deviceType", deviceType);
        v("channel", channel);
        v("version", version);
        v("actionType", actionType);
        v("adSource", adSource);
        v("adShowType", adShowType);
        v("entranceSource", entranceSource);
        v("pictureId", pictureId);
        v("videoName", videoName);
        v("videoId", videoId);
        v("pictureName", pictureName);
        v("adLocation", adLocation);
        v("localTime", localTime);
        v("localTimeZone", localTimeZone);
    }
};

// Parsed and not examined.
struct ReportResponseModel {
    // Keeps 0 when the answer has no "act", so a 0 here does not tell whether the server sent it.
    std::int32_t act = 0;
    std::string msg;
    template <class V>
    void VisitFields(V& v) {
        v("act", act);
        v("msg", msg);
    }
};

} // namespace MoreGame
