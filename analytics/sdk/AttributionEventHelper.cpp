/*
 * Passes the build's key and package name to the attribution SDK and turns game milestones into
 * its named events. Init configures and starts the SDK; the milestone methods all go through the
 * TrackEvent overload with parameters.
 */
#include "analytics/sdk/AttributionEventHelper.h"

#include "analytics/AnalyticsSettings.h"
#include "engine/sdk/AttributionSdk.h"

using engine::sdk::AttributionNames;
using engine::sdk::AttributionSdk;

std::string AttributionEventHelper::ATTRIBUTION_DEV_KEY() { return AnalyticsSettings::Get().attributionDevKey; }

// The key and app id are set before Start, so that the SDK has them when it begins. Start also
// takes the name of the object for its callbacks.
void AttributionEventHelper::Init(const std::string& /*iosAppId*/, const std::string& androidPackageName) {
    auto sdk = AttributionSdk::Current();
    const std::string key = ATTRIBUTION_DEV_KEY();
    sdk->SetDeveloperKey(key);
    sdk->SetAppId(androidPackageName);
    sdk->Start(key, AttributionNames::CALLBACK_OBJECT_NAME);
}

void AttributionEventHelper::TrackEvent(const std::string& eventName) { TrackEvent(eventName, {}); }

void AttributionEventHelper::TrackEvent(const std::string& eventName,
                                        const std::map<std::string, std::string>& parameters) {
    AttributionSdk::Current()->SendEvent(eventName, parameters);
}

void AttributionEventHelper::TrackLevelAchievedEvent(int level) {
    // Parameters are a map of strings, so level 12 is sent as "12".
    TrackEvent(AttributionNames::LEVEL_ACHIEVED, {{AttributionNames::LEVEL, std::to_string(level)}});
}

void AttributionEventHelper::TrackTutorialCompleteEvent(const std::string& tutorialId, const std::string& tutorialName) {
    // Success is the text "1" for the same reason; the tutorial's name goes in as the content
    // type.
    TrackEvent(AttributionNames::TUTORIAL_COMPLETION, {{AttributionNames::SUCCESS, "1"},
                                                       {AttributionNames::CONTENT_ID, tutorialId},
                                                       {AttributionNames::CONTENT_TYPE, tutorialName}});
}

void AttributionEventHelper::StopTracking() { AttributionSdk::Current()->StopTracking(true); }
