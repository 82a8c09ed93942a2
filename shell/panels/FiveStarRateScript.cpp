/*
 * Runs the rate prompt from the host's answer to the reward. StartUp asks the host, subscribes to
 * the app's background and foreground events, grows the prompt and later its close button. A tap
 * stores the local time in PlayerPrefs and opens the page; the next return to the foreground reads
 * that time back and, if enough seconds have passed, sets the reviewed flag and raises
 * OnFinishRate. The flag and the time live in PlayerPrefs, so they outlast the prompt object.
 */
#include "shell/panels/FiveStarRateScript.h"

#include <charconv>
#include <chrono>

#include "core/bridge/ZNApplication.h"
#include "core/bridge/ZNUtils.h"
#include "core/config/I18N.h"
#include "core/services/EventTriggerListener.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/FieldSerializer.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/Tweens.h"

using engine::Ref;
using engine::Tweens;

namespace {

// Reads exactly `digits` decimal digits at `at`.
bool ReadNumber(const std::string& text, std::size_t at, std::size_t digits, int& out) {
    if (at + digits > text.size()) return false;
    // from_chars accepts a leading minus, so "-123" would pass as a four-character year without
    // this check.
    for (std::size_t i = at; i < at + digits; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + digits, out);
    return ec == std::errc() && end == text.data() + at + digits;
}

// Seconds on the local calendar's own scale: two local moments compare without their zone.
long long LocalSeconds(const engine::CalendarTime& t) {
    using namespace std::chrono;
    // Whole days since 1970-01-01 times 86400, plus the time of day: 1970-01-02 00:00:05 gives
    // 86405. The date must be valid, which ParseTime checks for stored text.
    const sys_days days{year{t.year} / month{static_cast<unsigned>(t.month)} / day{static_cast<unsigned>(t.day)}};
    return days.time_since_epoch().count() * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}

} // namespace

std::string FiveStarRateScript::FormatTime(const engine::CalendarTime& local) { return local.ToText(); }

// The exact length and separators are checked first, so each number can then be read at a fixed
// offset. Empty text fails here too.
std::optional<engine::CalendarTime> FiveStarRateScript::ParseTime(const std::string& text) {
    // yyyy-MM-dd HH:mm:ss
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    engine::CalendarTime t;
    if (!ReadNumber(text, 0, 4, t.year) || !ReadNumber(text, 5, 2, t.month) || !ReadNumber(text, 8, 2, t.day) ||
        !ReadNumber(text, 11, 2, t.hour) || !ReadNumber(text, 14, 2, t.minute) || !ReadNumber(text, 17, 2, t.second))
        return std::nullopt;
    using namespace std::chrono;
    // Checks the date as a whole: 2024-02-29 passes, 2023-02-29 does not.
    const year_month_day date{year{t.year}, month{static_cast<unsigned>(t.month)}, day{static_cast<unsigned>(t.day)}};
    if (!date.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    return t;
}

// Asks the host on each call until the reviewed flag is set. An unreadable answer returns false
// and leaves data as it was; a readable one replaces data even when it declines the prompt, since
// StartUp takes the countdown from there.
bool FiveStarRateScript::IsShowRate() {
    if (engine::PlayerPrefs::GetInt(RATE_KEY, 0) == 1) return false;
    const std::string answer = ZNUtils::CallAction_Retstr(ZNUtils::_ACTION_GET_PRAISE_REWARD_PARAMS, "");
    TAVRO::MODULE::FiveStarsRate::RewardModel model;
    auto json = engine::serial::ParseText(answer);
    if (!json || !json->is_object()) return false;
    engine::serial::FromJson(*json, model);
    data = model;
    return model.ifButtShow;
}

void FiveStarRateScript::RateAction() {
    if (!ZNUtils::IsNetworkAvailable()) {
        ZNUtils::ShowMessageBox(I18N::Get("CHECK_NETWORK"));
        return;
    }
    // The host is asked again at the tap, so an offer withdrawn since the prompt appeared stores
    // no time and opens nothing.
    if (!IsShowRate()) return;
    engine::PlayerPrefs::SetString(RATE_TIME_KEY, FormatTime(engine::WallClock::LocalNow()));
    ZNUtils::OpenURL(url, false);
}

void FiveStarRateScript::CloseAction() {
    // The prompt's object may be gone before the shrink ends, so the callback holds a Ref and
    // checks it.
    Ref<engine::SceneObject> object(gameObject());
    Tweens::DoScale(transform(), 0.0f, GROW_SECONDS)->OnComplete([object] {
        if (engine::SceneObject* o = object.Get()) engine::Object::Destroy(o);
    });
}

void FiveStarRateScript::OnApplicationWillEnterForeground() {
    if (!IsShowRate()) return;
    const auto tapped = ParseTime(engine::PlayerPrefs::GetString(RATE_TIME_KEY));
    if (!tapped) return;
    // With a tap at 12:00:00, a return at 12:00:05 gives 5 and is refused, while 12:00:06 gives 6
    // and counts. The stored time is kept on refusal, so a later return can still qualify. A clock
    // set back gives a negative difference and is refused.
    if (LocalSeconds(engine::WallClock::LocalNow()) - LocalSeconds(*tapped) <= REWARD_TIME) return;
    // Set before the event, so listeners already see the app as reviewed and later returns stop at
    // IsShowRate.
    engine::PlayerPrefs::SetInt(RATE_KEY, 1);
    OnFinishRate.Invoke();
    engine::Log::Info(REWARD_LOG);
}

void FiveStarRateScript::Start() { StartRoutine(StartUp()); }

engine::Routine FiveStarRateScript::StartUp() {
    // Hidden at zero scale until the host has agreed; the grow tween then starts from there.
    transform()->SetLocalScale(engine::Vector3(0, 0, 0));
    if (closeBtn) closeBtn->transform()->SetLocalScale(engine::Vector3(0, 0, 0));
    if (!IsShowRate()) {
        engine::Object::Destroy(gameObject());
        co_return;
    }
    if (ZNApplication::AppInstance()) Subscribe();
    auto grow = Tweens::DoScale(transform(), 1.0f, GROW_SECONDS);
    co_await grow->WaitForCompletion();

    // The tap listener is added after the growth ends, so earlier taps do nothing.
    Ref<FiveStarRateScript> self(this);
    auto* listener = TAVRO::MODULE::EventTriggerListener::Get(gameObject());
    listener->OnUiClick.Add([self] {
        if (FiveStarRateScript* prompt = self.Get()) prompt->RateAction();
    });
    // IsShowRate has filled data by now; the default covers the case that it is empty.
    const int countdown = data ? data->buttCloseCountdown : TAVRO::MODULE::FiveStarsRate::RewardModel::DEFAULT_CLOSE_COUNTDOWN;
    co_await engine::WaitForSeconds{static_cast<float>(countdown)};
    // Looked up after the wait, as the button may have gone meanwhile. Its listener is added here,
    // so it cannot close the prompt before the countdown ends.
    if (engine::RawImage* close = closeBtn.Get()) {
        TAVRO::MODULE::EventTriggerListener::Get(close->gameObject())->OnUiClick.Add([self] {
            if (FiveStarRateScript* prompt = self.Get()) prompt->CloseAction();
        });
        Tweens::DoScale(close->transform(), 1.0f, CLOSE_BUTTON_GROW_SECONDS);
    }
}

void FiveStarRateScript::Subscribe() {
    // Drops earlier handlers first, so a repeated call does not register twice and pay on both.
    Unsubscribe();
    Ref<FiveStarRateScript> self(this);
    m_backgroundId = ZNApplication::onApplicationDidEnterBackground().Add([self] {
        if (FiveStarRateScript* prompt = self.Get()) prompt->OnApplicationDidEnterBackground();
    });
    m_foregroundId = ZNApplication::onApplicationWillEnterForeground().Add([self] {
        if (FiveStarRateScript* prompt = self.Get()) prompt->OnApplicationWillEnterForeground();
    });
}

// An id of 0 means not subscribed. Clearing both ids makes a second call harmless, which matters
// because Subscribe and OnDestroy both come here.
void FiveStarRateScript::Unsubscribe() {
    if (m_backgroundId) ZNApplication::onApplicationDidEnterBackground().RemoveById(m_backgroundId);
    if (m_foregroundId) ZNApplication::onApplicationWillEnterForeground().RemoveById(m_foregroundId);
    m_backgroundId = m_foregroundId = 0;
}

void FiveStarRateScript::OnDestroy() { Unsubscribe(); }

void FiveStarRateScript::RegisterType() {
    engine::ComponentRegistry::Register<FiveStarRateScript>("FiveStarRateScript");
}

void FiveStarRateScript::Bind(engine::lua::ClassBuilder<FiveStarRateScript>& c) {
    c.Base<engine::Component>();
    c.Constructor([] { return engine::SceneObject::Create("FiveStarRateScript")->AddComponent<FiveStarRateScript>(); });
    c.Field("closeBtn", &FiveStarRateScript::closeBtn);
    c.Event("OnFinishRate", &FiveStarRateScript::OnFinishRate);
    c.Field("url", &FiveStarRateScript::url);
}
