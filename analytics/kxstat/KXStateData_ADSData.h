#pragma once
// Tracker one's ad record: the body of a post to "/promo", compact JSON of these text fields in this order.
#include <string>

namespace TAVROSTAT {

struct KXStateData_ADSData {
    std::string udid;
    std::string appId;
    std::string promotedAppId;
    std::string deviceType;
    std::string channel;
    std::string version;
    std::string confVersion;
    std::string actionType;
    std::string adSource;
    std::string adShowType;
    std::string pictureId;
    std::string videoId;
    std::string adLocation;
    std::string localTime;
    std::string localTimeZone;

    template <class V>
    void VisitFields(V& v) {
        v("udid", udid);
        v("appId", appId);
        v("promotedAppId", promotedAppId);
        v("deviceType", deviceType);
        v("channel", channel);
        v("version", version);
        v("confVersion", confVersion);
        v("actionType", actionType);
        v("adSource", adSource);
        v("adShowType", adShowType);
        v("pictureId", pictureId);
        v("videoId", videoId);
        v("adLocation", adLocation);
        v("localTime", localTime);
        v("localTimeZone", localTimeZone);
    }
};

} // namespace TAVROSTAT
