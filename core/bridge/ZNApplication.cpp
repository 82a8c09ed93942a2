/*
 * Runs the life cycle of one long-lived component and relays host messages by name. Awake names
 * the object and then lets SuperOnAwake claim the instance slot; OnMessage maps a method name to a
 * call. The notification methods raise events kept in the shared ZNApplicationState, so
 * subscriptions do not live in the component. AppInstance gives null until SuperOnAwake has filled
 * the slot.
 */
#include "core/bridge/ZNApplication.h"

#include "core/bridge/BridgeState.h"
#include "core/bridge/ZNSound2D.h"
#include "core/bridge/ZNUtils.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"

namespace {

struct ZNApplicationState {
    engine::Ref<ZNApplication> s_instance;
    ZNApplication::OnApplicationDidEnterBackground onApplicationDidEnterBackground;
    ZNApplication::OnApplicationWillEnterForeground onApplicationWillEnterForeground;
    ZNApplication::OnMoreGameEventCallback onMoreGameEventCallback;
};

ZNApplicationState& AppState() { return BridgeState<ZNApplicationState>::Get(); }

} // namespace

ZNApplication* ZNApplication::AppInstance() { return AppState().s_instance.Get(); }

ZNApplication::OnApplicationDidEnterBackground& ZNApplication::onApplicationDidEnterBackground() {
    return AppState().onApplicationDidEnterBackground;
}
ZNApplication::OnApplicationWillEnterForeground& ZNApplication::onApplicationWillEnterForeground() {
    return AppState().onApplicationWillEnterForeground;
}
ZNApplication::OnMoreGameEventCallback& ZNApplication::onMoreGameEventCallback() {
    return AppState().onMoreGameEventCallback;
}

void ZNApplication::Native_Callback(const std::string& param) { ZNUtils::Native_Callback(param); }

void ZNApplication::Awake() {
    // Named here and not in SuperOnAwake, so a subclass that replaces that step still gets the
    // object name.
    gameObject()->name = OBJECT_NAME;
    SuperOnAwake();
}

// An override has to call this version, or the instance slot, frame rate and sound player are not
// set up.
void ZNApplication::SuperOnAwake() {
    ZNApplicationState& s = AppState();
    // An empty slot or this very object passes; only another instance counts as a duplicate.
    if (s.s_instance && s.s_instance.Get() != this) {
        engine::Log::Error("KXLibrary: There can be only one instance for ZNApplication. This object would be destroyed");
        engine::Object::Destroy(gameObject());
        // Leaving here keeps the first instance in the slot and adds no second sound player.
        return;
    }
    engine::Application::SetTargetFrameRate(TARGET_FRAME_RATE);
    s.s_instance = this;
    // The sound player sits on this same object, so the call below carries it across scene loads
    // too.
    gameObject()->AddComponent<ZNSound2D>();
    engine::SceneObject::DontDestroyOnLoad(gameObject());
}

void ZNApplication::Start() { SuperOnStart(); }

// An override that does not call this version also drops the OnApplicationStart hook.
void ZNApplication::SuperOnStart() { OnApplicationStart(); }

void ZNApplication::LateUpdate() { ZNUtils::LateUpdateAppendWatermark(); }

void ZNApplication::ApplicationDidEnterBackground() {
    auto& e = onApplicationDidEnterBackground();
    if (!e.Empty()) e.Invoke();
}

void ZNApplication::ApplicationWillEnterForeground() {
    auto& e = onApplicationWillEnterForeground();
    if (!e.Empty()) e.Invoke();
}

void ZNApplication::OnMoreGameEvent(MoreGameEvent moreGameEvent) {
    auto& e = onMoreGameEventCallback();
    if (!e.Empty()) e.Invoke(moreGameEvent);
}

// The result tells whether the name was recognised, not whether the work succeeded. Names must
// match exactly, including case.
bool ZNApplication::OnMessage(const std::string& method, const std::any& argument) {
    if (method == "Native_Callback") {
        // The pointer form of any_cast gives null instead of throwing. The stored type must be
        // std::string itself: a const char* ends in the warning below.
        if (const std::string* text = std::any_cast<std::string>(&argument))
            Native_Callback(*text);
        else
            engine::Log::Warning("ZNApplication: Native_Callback needs a text");
        return true;
    }
    if (method == "ApplicationDidEnterBackground") {
        // The call is virtual, so a subclass override also receives the host's message.
        ApplicationDidEnterBackground();
        return true;
    }
    if (method == "ApplicationWillEnterForeground") {
        ApplicationWillEnterForeground();
        return true;
    }
    return false;
}

void ZNApplication::Bind(engine::lua::ClassBuilder<ZNApplication>& c) {
    c.StaticProperty("AppInstance", &ZNApplication::AppInstance);
    c.Method("Native_Callback", &ZNApplication::Native_Callback);
    c.Method("ApplicationDidEnterBackground", &ZNApplication::ApplicationDidEnterBackground);
    c.Method("ApplicationWillEnterForeground", &ZNApplication::ApplicationWillEnterForeground);
    c.Method("OnMoreGameEvent", &ZNApplication::OnMoreGameEvent);
    c.Enum<MoreGameEvent>("MoreGameEvent", {{"Show", MoreGameEvent::Show},
                                            {"Close", MoreGameEvent::Close},
                                            {"Selected", MoreGameEvent::Selected}});
    // Each event is bound as the shared state plus a member pointer, so scripts subscribe to the
    // same events that the notification methods raise.
    auto state = BridgeState<ZNApplicationState>::Shared();
    c.StaticEvent("onApplicationDidEnterBackground", state, &ZNApplicationState::onApplicationDidEnterBackground);
    c.StaticEvent("onApplicationWillEnterForeground", state, &ZNApplicationState::onApplicationWillEnterForeground);
    c.StaticEvent("onMoreGameEventCallback", state, &ZNApplicationState::onMoreGameEventCallback);
}
