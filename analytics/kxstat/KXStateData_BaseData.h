/*
 * Holds the values of one event and shows each to a visitor under its JSON key, so one field list
 * serves both reading and writing.
 */
#pragma once
// Tracker one's event record: the body of a post to "/event_pre" or "/event_custom", compact JSON of these
// fields in this order.
#include <string>

namespace TAVROSTAT {

struct KXStateData_BaseData {
    std::string udid;
    std::string appId;
    std::string deviceType;
    std::string channel;
    std::string version;
    std::string confVersion;
    std::string actionType;
    std::string actionSource;
    std::string deviceModel;
    std::string osVersion;
    // A record that sets nothing still carries sessionFlag 1, level 1 and cost 0, as numbers and
    // not as text.
    int sessionFlag = 1;
    std::string currency;
    double purchaseCost = 0;
    std::string purchaseItem;
    std::string customEvent;
    int level = 1;
    std::string v1, v2, v3, v4, v5, v6, v7, v8;
    std::string localTime;
    std::string localTimeZone;

    // The order of these calls is the order of the JSON members. A new field needs a call here as
    // well as a member: stored bodies are parsed into this type and written again before a resend,
    // and a field not visited would be missing from the result.
    template <class V>
    void VisitFields(V& v) {
        v("udid", udid);
        v("appId", appId);
        v("deviceType", deviceType);
        v("channel", channel);
        v("version", version);
        v("confVersion", confVersion);
        v("actionType", actionType);
        v("actionSource", actionSource);
        v("deviceModel", deviceModel);
        v("osVersion", osVersion);
        v("sessionFlag", sessionFlag);
        v("currency", currency);
        v("purchaseCost", purchaseCost);
        v("purchaseItem", purchaseItem);
        v("customEvent", customEvent);
        v("level", level);
        v("v1", v1);
        v("v2", v2);
        v("v3", v3);
        v("v4", v4);
        v("v5", v5);
        v("v6", v6);
        v("v7", v7);
        v("v8", v8);
        v("localTime", localTime);
        v("localTimeZone", localTimeZone);
    }
};

} // namespace TAVROSTAT
