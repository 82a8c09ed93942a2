#pragma once
// Initialises the social network SDK once per run and logs its app events. The first helper to start asks
// for the initialisation and persists across scene loads; later ones do nothing.
#include <string>

#include "engine/scene/Component.h"
#include "engine/sdk/SocialSdk.h"

class FacebookEventHelper : public engine::Component {
public:
    // True once the SDK's initialisation was requested in this run.
    static bool& facebookInitCalled();

    void Start() override;
    static void InitCallback();

    static void TrackAppActivateEvent();
    static void TrackEvent(const std::string& eventName);
    static void TrackEvent(const std::string& eventName, const engine::sdk::SocialParameters& parameters);
    static void TrackLevelAchievedEvent(int level);
    static void TrackTutorialCompleteEvent(const std::string& tutorialId, const std::string& tutorialName);
    static void TrackPurchaseEvent(float revenue, const std::string& currency, const std::string& skuId,
                                   const std::string& skuName);
};
