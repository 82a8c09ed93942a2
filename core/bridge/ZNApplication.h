#pragma once
// The app root: the one component that every message of the Java host is addressed to. When it awakes it names
// its object "_KXLibrary_", sets 60 frames per second, adds the sound player and keeps its object across scene
// loads; a second app root logs an error and destroys its own object. It turns the host's notifications into
// events (background, foreground, more games) and runs the bridge's screenshot step after each frame's
// ordinary work.
#include <any>
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"

class ZNApplication : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "_KXLibrary_";
    static constexpr int TARGET_FRAME_RATE = 60;

    enum class MoreGameEvent { Show = 0, Close = 1, Selected = 2 };
    using OnApplicationDidEnterBackground = engine::Event<>;
    using OnApplicationWillEnterForeground = engine::Event<>;
    using OnMoreGameEventCallback = engine::Event<MoreGameEvent>;

    // The app root of this run, or null.
    static ZNApplication* AppInstance();
    // Events of the run, raised on the main thread.
    static OnApplicationDidEnterBackground& onApplicationDidEnterBackground();
    static OnApplicationWillEnterForeground& onApplicationWillEnterForeground();
    static OnMoreGameEventCallback& onMoreGameEventCallback();

    // The host's answer message, handed to the bridge.
    void Native_Callback(const std::string& param);

    // Overridable steps, in slot order.
    virtual void SuperOnAwake();
    virtual void SuperOnStart();
    virtual void ApplicationDidEnterBackground();
    virtual void ApplicationWillEnterForeground();
    virtual void OnApplicationStart() {}
    virtual void OnMoreGameEvent(MoreGameEvent e);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    // The host reaches Native_Callback and the two notifications by message name.
    bool OnMessage(const std::string& method, const std::any& argument) override;

    static void Bind(engine::lua::ClassBuilder<ZNApplication>& c);
};
