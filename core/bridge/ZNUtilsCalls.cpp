// Calls to the host and the dispatch of its answers.
#include <exception>
#include <stdexcept>
#include <type_traits>

#include "core/bridge/BridgeText.h"
#include "core/bridge/ZNApplication.h"
#include "core/bridge/ZNSound2D.h"
#include "core/bridge/ZNUtils.h"
#include "core/bridge/ZNUtilsState.h"
#include "engine/audio/AudioListener.h"
#include "engine/host/JavaHost.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"

namespace {

// Carries calls to the Java host and brings its answers back. An outgoing call passes an action
// code and a text to one of three static methods named here. Asynchronous answers enter through
// Native_Callback as one text holding tag, value and code; HandleActionCallback gets them first,
// and codes it does not know go to last_callback_delegate. Both directions share ZNUtilsState,
// which holds that delegate, the events, the ad sources and the last reward key. The rest opens
// this state and the calls to scripts.
constexpr const char* METHOD_VOID = "android_callaction_void";
constexpr const char* METHOD_RETSTRING = "android_callaction_retstring";
constexpr const char* METHOD_VOID_CALLBACK = "android_callaction_void_callback";

// An empty field reads as 0; anything else must be a decimal int.
int FieldAsInt(const std::string& field, const char* what) {
    if (field.empty()) return 0;
    if (auto v = BridgeText::ParseInt(field)) return *v;
    // Native_Callback catches this, logs it and drops the whole answer.
    throw std::invalid_argument(std::string("the ") + what + " \"" + field + "\" is not an integer");
}

// type_identity_t keeps the arguments out of template deduction, so A comes from the event alone
// and arguments may convert to its parameter types.
template <class... A>
void Raise(const engine::Event<A...>& event, std::type_identity_t<A>... args) {
    if (!event.Empty()) event.Invoke(args...);
}

// The host covers the game with its own sound (an ad, a video): the app goes quiet and comes back afterwards,
// unless the player muted it.
void VolumeOff() { engine::AudioListener::SetVolume(0.0f); }
void VolumeOn() {
    // The mute setting is read when the sound returns, so muting during an ad is respected. The
    // volume goes to 1.0, not to the value it had before.
    if (!ZNSound2D::Mute()) engine::AudioListener::SetVolume(1.0f);
}

void NotifyMoreGame(ZNApplication::MoreGameEvent e) {
    // Without an application instance the event is dropped.
    if (ZNApplication* app = ZNApplication::AppInstance()) app->OnMoreGameEvent(e);
}

} // namespace

void ZNUtils::CallAction_Void(int actiontype, const std::string& param) {
    engine::JavaHost::CallStaticVoid(JAVA_CLASS, METHOD_VOID, actiontype, param);
    // Written after the host call, so the line shows that the call has returned. It includes the
    // full parameter.
    engine::Log::Info("android_callaction_void: " + std::to_string(actiontype) + ", param:" + param);
}

std::string ZNUtils::CallAction_Retstr(int actiontype, const std::string& param) {
    // A call without a value becomes an empty text, and each caller decides what that means:
    // IsMoreGameEnabled takes it as enabled, GetGDPRAdsConsent as not initialized.
    return engine::JavaHost::CallStatic(JAVA_CLASS, METHOD_RETSTRING, actiontype, param).value_or(std::string());
}

void ZNUtils::CallAction_Void_Callback(int actiontype, int callbackTag, const std::string& param,
                                       OnActionCallbackDelegate callbackDelegate) {
    // Stored before the call, so the delegate is in place even if the host answers before the call
    // returns. There is a single slot: a second call replaces the delegate of one still waiting.
    ZNState().last_callback_delegate = std::move(callbackDelegate);
    engine::JavaHost::CallStaticVoid(JAVA_CLASS, METHOD_VOID_CALLBACK, actiontype, callbackTag, param);
}

void ZNUtils::Native_Callback(const std::string& param) {
    std::vector<std::string> fields = BridgeText::Split(param, ACTION_MESSAGE_SEPARATOR[0]);
    // Exactly three fields are accepted. A value that contains the separator itself splits into
    // more, and the answer is ignored without a log line.
    if (fields.size() != 3) return;
    try {
        const int tag = FieldAsInt(fields[0], "tag");
        const std::string& value = fields[1];
        const int code = FieldAsInt(fields[2], "action code");
        if (code == _ACTION_BACK_WITH_NOTIFICATION) {
            // Only the first comma separates: "OnDone,a,b" calls OnDone with "a,b". The parameter
            // travels as std::string inside std::any, so receivers must cast to that type.
            std::size_t comma = value.find(',');
            if (comma == std::string::npos) return;
            Broadcast(value.substr(0, comma), std::any(value.substr(comma + 1)));
            return;
        }
        // The delegate sees only codes that the built-in cases decline.
        if (!HandleActionCallback(tag, value, code)) {
            // A copy: the callback may replace itself by making another call with callback.
            OnActionCallbackDelegate callback = ZNState().last_callback_delegate;
            if (callback) callback(tag, value);
        }
    } catch (const std::exception& e) {
        // Exceptions stop here, those from event handlers included, so they do not travel on into
        // the host's call.
        engine::Log::Error(std::string("Native_Callback: the answer was not handled: ") + e.what());
    } catch (...) {
        engine::Log::Error("Native_Callback: the answer was not handled: unknown error");
    }
}

// Returns true when the code is consumed, even if nobody listens to the event, and false only for
// codes without a case. State is updated before an event is raised, so handlers already see the
// new values.
bool ZNUtils::HandleActionCallback(int tag, const std::string& value, int action) {
    ZNUtilsState& s = ZNState();
    switch (action) {
    case ACTION_VOID_CONFIRM_QUIT:
        engine::Application::Quit();
        return true;
    case _ACTION_VOID_CALLBACK_ADCOLONY_REWARD: {
        // A copy, because a handler may start another video and replace the stored key while this
        // event is still running.
        const std::string key = s.s_lastWatchGetFreeLockKey;
        // Unlocked before the event, so a handler that asks IsGetFreeUnlocked for this key gets
        // true.
        SetGetFreeUnlocked(key, true);
        s.rewardedVideoSource = value;
        Raise(s.OnGetFreeRewardVideoCallback, key, tag);
        return true;
    }
    case _ACTION_VOID_CALLBACK_ADCOLONY_VIDEO_START:
        VolumeOff();
        s.rewardedVideoSource = value;
        Raise(s.OnGetFreeRewardVideoStart, std::string(s.s_lastWatchGetFreeLockKey), tag);
        return true;
    case _ACTION_VOID_CALLBACK_ADCOLONY_VIDEO_STOP:
        // Closing the video restores the sound but unlocks nothing; that is left to the reward
        // case.
        VolumeOn();
        s.rewardedVideoSource = value;
        Raise(s.OnGetFreeRewardVideoClose, std::string(s.s_lastWatchGetFreeLockKey), tag);
        return true;
    case _ACTION_VOID_CALLBACK_MOREGAME_SHOW:
        NotifyMoreGame(ZNApplication::MoreGameEvent::Show);
        return true;
    case _ACTION_VOID_CALLBACK_MOREGAME_CLOSE:
        NotifyMoreGame(ZNApplication::MoreGameEvent::Close);
        return true;
    case _ACTION_VOID_CALLBACK_MOREGAME_SELECTED:
        NotifyMoreGame(ZNApplication::MoreGameEvent::Selected);
        return true;
    case _ACTION_VOID_CALLBACK_MOREGAME_BUTTON_CLICKED:
        Raise(s.OnMoreGameButtonClickedCallback);
        return true;
    case _ACTION_VOID_CALLBACK_CB_SHOWPARENTCONTROL:
        Raise(s.OnChartboostParentControlCallback);
        return true;
    case _ACTION_VOID_CALLBACK_MOREGAME_DIALOG_CLICKED:
        Raise(s.OnMoreGameDialogClickedCallback);
        return true;
    case _ACTION_VOID_CALLBACK_RATE_CLICKED:
        Raise(s.OnRateClickedCallback);
        return true;
    case _ACTION_VOID_CALLBACK_OFFERWALL:
        Raise(s.OnOfferwallCallback, tag);
        return true;
    case _ACTION_VOID_CALLBACK_PAUSE_SOUND:
        VolumeOff();
        return true;
    case _ACTION_VOID_CALLBACK_RESUME_SOUND:
        VolumeOn();
        return true;
    case _ACTION_VOID_CALLBACK_INTERSTITIAL_START:
        VolumeOff();
        s.interstitialSource = value;
        Raise(s.OnInterstitialStart);
        return true;
    case _ACTION_VOID_CALLBACK_INTERSTITIAL_STOP:
        VolumeOn();
        s.interstitialSource = value;
        Raise(s.OnInterstitialStop);
        return true;
    case _ACTION_VOID_CALLBACK_INTERSTITIAL_FAIL:
        // A failed ad leaves volume and source untouched, since only the start case silences the
        // game.
        Raise(s.OnInterstitialFail);
        return true;
    case _ACTION_VOID_CALLBACK_ADS_CLICK: {
        // With a listener, "2|net" passes 2 to OnAdsClick and stores "net" as the source. Without
        // one the number is not checked, yet the source is still stored. An answer with no second
        // part keeps the previous source.
        std::vector<std::string> parts = BridgeText::Split(value, "|");
        const bool subscribed = !s.OnAdsClick.Empty();
        int clicked = 0;
        // Checked before anything changes, so a malformed answer leaves no trace.
        if (subscribed) {
            std::optional<int> parsed = BridgeText::ParseInt(parts[0]);
            if (!parsed) throw std::invalid_argument("the ad click \"" + parts[0] + "\" is not an integer");
            clicked = *parsed;
        }
        if (parts.size() >= 2) s.adClickSource = parts[1];
        if (subscribed) s.OnAdsClick.Invoke(clicked);
        return true;
    }
    case _ACTION_VOID_CALLBACK_SHOW_GDPR_DIALOG:
        Raise(s.OnShowGDPRDialog);
        return true;
    case _ACTION_VOID_CALLBACK_FEEDLIST_SHOW:
        Raise(s.OnFeedListShow);
        return true;
    case _ACTION_VOID_CALLBACK_FEEDLIST_HIDE:
        Raise(s.OnFeedListHide);
        return true;
    case _ACTION_VOID_CALLBACK_MOREGAME_DATA_READY:
        // Consumed without an event, so it does not reach the delegate either.
        return true;
    case _ACTION_VOID_CALLBACK_BANNER_START:
        Raise(s.OnBannerShow);
        return true;
    case _ACTION_VOID_CALLBACK_BANNER_STOP:
        engine::Log::Info("OnBannerHide!!!!");
        if (!s.OnBannerHide.Empty()) {
            engine::Log::Info("OnBannerHide not null!!!!");
            s.OnBannerHide.Invoke();
        }
        return true;
    case ACTION_VOID_CALLBACK_SHARE_RESULT:
        // The tag carries the outcome here: 1 is passed to the handlers as true, any other number
        // as false, with the text beside it.
        Raise(s.OnShareResultCallback, tag == 1, std::string(value));
        return true;
    case _ACTION_VOID_CALLBACK_REQUEST_PERMISSION:
        // Any value other than ACTION_RESULT_YES, an empty one included, is reported as not
        // granted.
        Raise(s.OnRequestCameraPermissionCallback, value == ACTION_RESULT_YES);
        return true;
    default:
        return false;
    }
}

void ZNUtils::Broadcast(const std::string& funcName, const std::any& param) {
    // With no current runtime the message is dropped, not kept for later.
    if (!engine::Runtime::Current()) return;
    engine::SceneObject::SendMessageToAll(funcName, param);
}

// An empty std::any tells receivers that no parameter was sent.
void ZNUtils::Broadcast(const std::string& funcName) { Broadcast(funcName, std::any()); }

void ZNUtils::InvokeMoreGameEvent(bool isShow) {
    ZNUtilsState& s = ZNState();
    if (isShow)
        Raise(s.OnMoreGameShow);
    else
        Raise(s.OnMoreGameHide);
}

// ---- state ----

const ZNUtils::OnActionCallbackDelegate& ZNUtils::last_callback_delegate() { return ZNState().last_callback_delegate; }
std::string& ZNUtils::adClickSource() { return ZNState().adClickSource; }
std::string& ZNUtils::interstitialSource() { return ZNState().interstitialSource; }
std::string& ZNUtils::rewardedVideoSource() { return ZNState().rewardedVideoSource; }
std::string& ZNUtils::s_lastWatchGetFreeLockKey() { return ZNState().s_lastWatchGetFreeLockKey; }

// Expands once for each entry of ZN_UTILS_EVENTS. The state needs a field of the same name and
// type, and the binding below walks the same list, so a new event gets both accessor and binding.
#define ZN_DEFINE_EVENT(type, name) \
    type& ZNUtils::name() { return ZNState().name; }
ZN_UTILS_EVENTS(ZN_DEFINE_EVENT)
#undef ZN_DEFINE_EVENT

// ---- scripts ----

void ZNUtils::BindCalls(engine::lua::ClassBuilder<ZNUtils>& c) {
#define ZN_BIND_ACTION(name, code) c.Constant(#name, code);
    // Each code is published under its own identifier, so an addition to the list reaches scripts
    // without a change here.
    ZN_UTILS_ACTION_CODES(ZN_BIND_ACTION)
#undef ZN_BIND_ACTION
    // Read when asked: a list value cannot be built while the class tables are.
    c.StaticProperty("ACTION_MESSAGE_SEPARATOR", [] { return ACTION_MESSAGE_SEPARATOR; });
    c.Constant("ACTION_RESULT_YES", std::string(ACTION_RESULT_YES));
    c.Constant("ACTION_RESULT_NO", std::string(ACTION_RESULT_NO));
    c.Constant("ACTION_RESULT_OK", std::string(ACTION_RESULT_OK));

    c.Static("CallAction_Void", &ZNUtils::CallAction_Void);
    c.Static("CallAction_Retstr", &ZNUtils::CallAction_Retstr);
    c.Static("CallAction_Void_Callback", &ZNUtils::CallAction_Void_Callback);
    c.Static("Native_Callback", &ZNUtils::Native_Callback);
    // A script passes a text, a number or a flag along with the message.
    c.Static("Broadcast", [](const std::string& funcName) { Broadcast(funcName); });
    // Numbers from scripts arrive as double, so a receiver that casts the std::any to int will not
    // match.
    c.Static("Broadcast", [](const std::string& funcName, double param) { Broadcast(funcName, std::any(param)); });
    c.Static("Broadcast", [](const std::string& funcName, const std::string& param) {
        Broadcast(funcName, std::any(param));
    });
    c.Static("Broadcast", [](const std::string& funcName, bool param) { Broadcast(funcName, std::any(param)); });
    c.Static("InvokeMoreGameEvent", &ZNUtils::InvokeMoreGameEvent);

    // The getter lambda returns by value, so scripts get a copy and change the stored text through
    // the setter.
    c.StaticProperty("adClickSource", [] { return adClickSource(); },
                     [](const std::string& v) { adClickSource() = v; });
    c.StaticProperty("interstitialSource", [] { return interstitialSource(); },
                     [](const std::string& v) { interstitialSource() = v; });
    c.StaticProperty("rewardedVideoSource", [] { return rewardedVideoSource(); },
                     [](const std::string& v) { rewardedVideoSource() = v; });
    c.StaticProperty("s_lastWatchGetFreeLockKey", [] { return s_lastWatchGetFreeLockKey(); },
                     [](const std::string& v) { s_lastWatchGetFreeLockKey() = v; });
    // Has no setter: scripts can read the delegate but replace it through
    // CallAction_Void_Callback.
    c.StaticProperty("last_callback_delegate", [] { return last_callback_delegate(); });

    auto state = BridgeState<ZNUtilsState>::Shared();
#define ZN_BIND_EVENT(type, name) c.StaticEvent(#name, state, &ZNUtilsState::name);
    ZN_UTILS_EVENTS(ZN_BIND_EVENT)
#undef ZN_BIND_EVENT
}

void ZNUtils::Bind(engine::lua::ClassBuilder<ZNUtils>& c) {
    // Each group registers its own part on the same builder, so a new group stays invisible to
    // scripts until it is called here.
    BindCalls(c);
    BindDevice(c);
    BindAds(c);
    BindMedia(c);
    BindStore(c);

    // Screenshots, album, watermark and files; geometry, math and scene objects.
    BindScreenshots(c);
    BindFiles(c);
    BindGeometry(c);
    BindSceneObjects(c);
}
