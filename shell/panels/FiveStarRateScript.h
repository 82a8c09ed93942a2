#pragma once
// The rate-us prompt: a tap opens the store page in `url`; coming back to the app more than REWARD_TIME
// seconds after that tap marks the app as reviewed (for good) and raises OnFinishRate, with which the caller
// pays the reward. The host decides whether the prompt is offered and when its close button appears; a
// reviewed app never offers it again. The tap's moment is stored as local "yyyy-MM-dd HH:mm:ss" whatever the
// device's culture, so a culture changed between the tap and the return neither pays early nor never.
#include <optional>
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/WallClock.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RawImage.h"
#include "shell/panels/FiveStarRateRewardModel.h"

class FiveStarRateScript : public engine::Component {
public:
    static constexpr const char* RATE_KEY = "Is_Reviewed_Store";
    static constexpr const char* RATE_TIME_KEY = "FiveStartRewardTime";
    static constexpr int REWARD_TIME = 5;
    static constexpr float GROW_SECONDS = 0.3f;
    static constexpr float CLOSE_BUTTON_GROW_SECONDS = 0.5f;
    static constexpr const char* REWARD_LOG = "===> Reward 5 star rate";

    engine::Ref<engine::RawImage> closeBtn;
    engine::Event<> OnFinishRate;
    std::string url;
    std::optional<TAVRO::MODULE::FiveStarsRate::RewardModel> data;

    // False once reviewed (the host is not asked); else the host's answer, none read counting as false.
    bool IsShowRate();
    // The tap on the prompt: without a network a message box only; else the moment stored and the page opened.
    void RateAction();
    // Shrinks the prompt away and destroys its object.
    void CloseAction();
    void OnApplicationDidEnterBackground() {}
    void OnApplicationWillEnterForeground();

    // The stored form of a moment and its reading back; none for any other text.
    static std::string FormatTime(const engine::CalendarTime& local);
    static std::optional<engine::CalendarTime> ParseTime(const std::string& text);

    void Start() override;
    void OnDestroy() override;

    template <class V>
    void VisitFields(V& v) {
        v("closeBtn", closeBtn);
        v("url", url);
    }

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<FiveStarRateScript>& c);

private:
    engine::Routine StartUp();
    void Subscribe();
    void Unsubscribe();

    int m_backgroundId = 0;
    int m_foregroundId = 0;
};
