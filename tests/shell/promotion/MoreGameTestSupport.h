#pragma once
// The more-games entries and page on the sample data's built-in resources: a runtime on the simulated clock
// with its own temporary and persistent folders, a scriptable host answering the channel's language and
// name and recording the bridge's void calls, an event system and an overlay canvas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/CoreBindings.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/net/Network.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/setup/EngineSetup.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferencesStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StandaloneInputModule.h"
#include "shell/ShellBindings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

namespace moregame_test {

using namespace engine;

using shell_test::BRIDGE;
using shell_test::CHANNEL;
using shell_test::SampleResources;

class MoreGameFixture : public ::testing::Test {
protected:
    MoreGameFixture() {
        Log::SetConsoleEcho(false);
        rt.app().temporaryCachePath = folder / "cache";
        rt.app().persistentDataPath = folder / "persistent";
        std::filesystem::create_directories(folder / "persistent");
        shell_test::InstallShellEngine(rt);
        host = shell_test::InstallLanguageHost(language);
        host->Answer(BRIDGE, "android_callaction_retstring", 126,
                     [this](const JavaCall&) { return std::optional<std::string>(channel); });
        Network::SetReachabilityOverride(NetworkReachability::NotReachable);
        SceneObject* es = SceneObject::Create("EventSystem");
        es->AddComponent<EventSystem>()->pixelDragThreshold = 0;
        es->AddComponent<StandaloneInputModule>();
        SceneObject* c = SceneObject::Create("Canvas");
        c->AddComponent<RectTransform>();
        canvas = c->AddComponent<Canvas>();
    }
    ~MoreGameFixture() override {
        Network::SetReachabilityOverride(std::nullopt);
        PlayerPrefs::SetStore(nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(1.0f / 60);
    }
    // The bridge's void calls with the action, their texts in order.
    std::vector<std::string> VoidCalls(int action) const {
        std::vector<std::string> out;
        for (const JavaCall& call : host->CallsTo("android_callaction_void"))
            if (call.action == action) out.push_back(call.text);
        return out;
    }
    // Lines of the log that begin with the text.
    std::vector<std::string> LinesStarting(const std::string& start) const {
        std::vector<std::string> out;
        for (const auto& m : log.Messages())
            if (m.text.rfind(start, 0) == 0) out.push_back(m.text);
        return out;
    }

    test_support::TempFolder folder{"moregame"};
    test_support::LogCapture log;
    Runtime rt;
    std::shared_ptr<ScriptableJavaHost> host;
    std::string language = "english";
    std::string channel = "GOOGLE_PLAY";
    Canvas* canvas = nullptr;
};

} // namespace moregame_test
