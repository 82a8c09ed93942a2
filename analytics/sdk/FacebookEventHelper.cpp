/*
 * Starts the social SDK once per run and sends app events through it. Start either activates the
 * app at once or asks for initialisation, in which case InitCallback activates it later.
 * TrackEvent logs and drops an event that comes before the SDK is ready, so nothing is queued for
 * later.
 */
#include "analytics/sdk/FacebookEventHelper.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/RunState.h"
#include "engine/scene/SceneObject.h"

using engine::sdk::SocialNames;
using engine::sdk::SocialSdk;

namespace {
struct SocialState {
    bool initCalled = false;
};
} // namespace

// Kept in the run's state and not in the component, so a second component sees that initialisation
// was already requested.
bool& FacebookEventHelper::facebookInitCalled() { return engine::RunState<SocialState>().initCalled; }

void FacebookEventHelper::Start() {
    if (facebookInitCalled()) return;
    auto sdk = SocialSdk::Current();
    if (sdk->IsInitialized()) {
        // An SDK that is ready gets no second Init; the flag stays unset on this path.
        sdk->ActivateApp();
    } else {
        sdk->Init(&FacebookEventHelper::InitCallback);
        facebookInitCalled() = true;
    }
    // Keeps the object across scene loads. A component that returned early above does not get
    // this.
    engine::SceneObject::DontDestroyOnLoad(gameObject());
}

// Being called does not mean success, so the SDK's own state decides whether the app is activated.
void FacebookEventHelper::InitCallback() {
    auto sdk = SocialSdk::Current();
    if (!sdk->IsInitialized()) {
        engine::Log::Info("FacebookEventHelper: the social SDK failed to initialise");
        return;
    }
    engine::Log::Info("FacebookEventHelper: the social SDK is initialised");
    sdk->ActivateApp();
}

void FacebookEventHelper::TrackAppActivateEvent() {
    auto sdk = SocialSdk::Current();
    if (sdk->IsInitialized()) sdk->ActivateApp();
}

void FacebookEventHelper::TrackEvent(const std::string& eventName) { TrackEvent(eventName, {}); }

void FacebookEventHelper::TrackEvent(const std::string& eventName, const engine::sdk::SocialParameters& parameters) {
    auto sdk = SocialSdk::Current();
    if (!sdk->IsInitialized()) {
        engine::Log::Info("FacebookEventHelper: the social SDK is not initialised; " + eventName + " is not logged");
        return;
    }
    // The empty optional means that the event carries no numeric value of its own.
    sdk->LogAppEvent(eventName, std::nullopt, parameters);
}

void FacebookEventHelper::TrackLevelAchievedEvent(int level) {
    // The level is sent as text, while the tutorial event below sends success as the number 1.0;
    // the parameter type takes both.
    TrackEvent(SocialNames::LEVEL_ACHIEVED, {{SocialNames::LEVEL, std::to_string(level)}});
}

void FacebookEventHelper::TrackTutorialCompleteEvent(const std::string& tutorialId, const std::string& tutorialName) {
    TrackEvent(SocialNames::TUTORIAL_COMPLETED, {{SocialNames::SUCCESS, 1.0},
                                                 {SocialNames::CONTENT_ID, tutorialId},
                                                 {SocialNames::CONTENT_TYPE, tutorialName}});
}

// Amount and currency are arguments of their own, and the product's id and name travel as content
// id and content type.
void FacebookEventHelper::TrackPurchaseEvent(float revenue, const std::string& currency, const std::string& skuId,
                                             const std::string& skuName) {
    SocialSdk::Current()->LogPurchase(revenue, currency,
                                      {{SocialNames::CONTENT_ID, skuId}, {SocialNames::CONTENT_TYPE, skuName}});
}
