#pragma once
// Starts the install-attribution SDK and forwards rich events to it. The developer key is a setting of the
// build (the analytics settings' "attributionDevKey", empty by default) and is never written to the log.
#include <map>
#include <string>

class AttributionEventHelper {
public:
    static std::string ATTRIBUTION_DEV_KEY();

    // iosAppId is not used.
    static void Init(const std::string& iosAppId, const std::string& androidPackageName);
    static void TrackEvent(const std::string& eventName);
    static void TrackEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters);
    static void TrackLevelAchievedEvent(int level);
    static void TrackTutorialCompleteEvent(const std::string& tutorialId, const std::string& tutorialName);
    static void StopTracking();
};
