#pragma once
// The panels on the sample data's built-in resources: a runtime whose frame loop runs on the simulated clock,
// a scriptable host answering the channel's language and the reward video's readiness, and an overlay canvas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/CoreBindings.h"
#include "core/config/I18N.h"
#include "core/services/EventTriggerListener.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/setup/EngineSetup.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "shell/ShellBindings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/LogCapture.h"

namespace panel_test {

using namespace engine;

using shell_test::BRIDGE;
using shell_test::CHANNEL;
using shell_test::SampleResources;

class PanelFixture : public ::testing::Test {
protected:
    PanelFixture() {
        Log::SetConsoleEcho(false);
        shell_test::InstallShellEngine(rt);
        host = shell_test::InstallLanguageHost(language);
        host->Answer(BRIDGE, "android_callaction_retstring", 52,
                     [this](const JavaCall&) { return std::optional<std::string>(videoReady ? "1" : "0"); });
        canvas = MakeCanvas("Canvas");
    }
    ~PanelFixture() override { PlayerPrefs::SetStore(nullptr); }

    Canvas* MakeCanvas(const std::string& name) {
        SceneObject* o = SceneObject::Create(name);
        o->AddComponent<RectTransform>();
        return o->AddComponent<Canvas>();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(1.0f / 60);
    }

    // What a tap on the object does through its pointer listener.
    static void Tap(Component* c) { TAVRO::MODULE::EventTriggerListener::Get(c->gameObject())->OnUiClick.Invoke(); }
    // A press and release through the press-and-release click; its action runs 0.2 s later.
    void PressAndRelease(Component* c) {
        auto* listener = TAVRO::MODULE::EventTriggerListener::Get(c->gameObject());
        PointerEventData data(nullptr);
        listener->OnDown.Invoke(c->gameObject(), data);
        listener->OnUp.Invoke(c->gameObject(), data);
        Frames(15);
    }

    test_support::LogCapture log;
    Runtime rt;
    std::shared_ptr<ScriptableJavaHost> host;
    std::string language = "english";
    bool videoReady = false;
    Canvas* canvas = nullptr;
};

} // namespace panel_test
