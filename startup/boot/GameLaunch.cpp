/*
 * Start launches one routine that runs the whole start-up in order, because later steps rest on
 * earlier ones: load patterns come before the package wait, and the hot fixes before the first
 * main-app resource is loaded. The static methods below serve the hidden switches, which outlast
 * the routine and act only when toggled. Settings come from the shared asset or, without one, from
 * defaults local to the routine.
 */
#include "startup/boot/GameLaunch.h"

#include <memory>

#include "core/config/SettingReader.h"
#include "core/services/PromotionHooks.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/Template.h"
#include "packages/hotfix/BackgroundResManager.h"
#include "packages/loading/LoadPatterns.h"
#include "packages/loading/ResourcesManager.h"
#include "packages/loading/SceneResourcesManager.h"
#include "packages/manager/BundleManager.h"
#include "startup/devtools/ConsoleServer.h"
#include "startup/devtools/RuntimeDebug.h"
#include "startup/lua/LuaManager.h"
#include "startup/lua/LuaManagerMain.h"

// Five steps clockwise round the corners, ending where they began. The console's sequence walks
// the edges instead, so the two share no position.
std::vector<CommandPosEnum> GameLaunch::DefaultLogSequence() {
    return {CommandPosEnum::LeftTop, CommandPosEnum::RightTop, CommandPosEnum::RightBottom, CommandPosEnum::LeftBottom,
            CommandPosEnum::LeftTop};
}

std::vector<CommandPosEnum> GameLaunch::ConsoleSequence() {
    return {CommandPosEnum::Top, CommandPosEnum::Right, CommandPosEnum::Bottom, CommandPosEnum::Left,
            CommandPosEnum::Top};
}

std::string GameLaunch::RunOnContainerHost(const std::string& text) {
    if (LuaManagerMain* host = LuaManagerMain::Instance()) host->SafeDoString(text, true);
    // The answer is the same when the host is absent or the script fails, so it says nothing about
    // success; look in the log for that.
    return "DONE";
}

std::string GameLaunch::RunOnSubGameHost(const std::string& text) {
    if (LuaManager* host = LuaManager::Instance()) host->SafeDoString(text, true);
    return "DONE";
}

void GameLaunch::OnConsoleSwitch(bool enabled, int port) {
    // Comes before the console lookup, so the toggle still changes logging when there is no
    // console.
    engine::Log::SetEnabled(enabled);
    ConsoleServer* console = ConsoleServer::Instance();
    if (!console) return;
    if (enabled) {
        const SettingAsset* settings = SettingReader::Asset();
        // The key is set before the server starts listening, so the first request already meets
        // it.
        ConsoleServer::SetAccessKey(settings ? settings->ConsoleAccessKey : std::string());
        console->StartServer(port, true);
    } else {
        console->Stop();
    }
    console->AddLuaStartAction(&GameLaunch::RunOnContainerHost, &GameLaunch::RunOnSubGameHost, LUA_FILTER_KEY);
}

void GameLaunch::RegisterType() { engine::ComponentRegistry::Register<GameLaunch>("GameLaunch"); }

void GameLaunch::Start() { StartRoutine(Launch()); }

engine::Routine GameLaunch::Launch() {
    SettingAsset* settings = SettingReader::Asset();
    // Lives in the coroutine's frame, so the pointer taken below stays valid across the waits.
    SettingAsset fallback;
    if (!settings) settings = &fallback;

    settings->IsNeedHotFix = true;

    // The default pattern is used in one case only: in the editor with isLoadFromBundle off.
    // Outside the editor the setting makes no difference.
    if (settings->isLoadFromBundle || !engine::Application::isEditor()) {
        SceneResourcesManager::SetLoadPattern(std::make_shared<BundleLoadPattern>());
        ResourcesManager::SetLoadPattern(std::make_shared<BundleLoadPattern>());
    } else {
        SceneResourcesManager::SetLoadPattern(std::make_shared<DefaultLoadPattern>());
        ResourcesManager::SetLoadPattern(std::make_shared<DefaultLoadPattern>());
    }

    // A failed launch ends the wait as a ready one does; later loads then find nothing in the package.
    BundleManager::Instance();
    while (!BundleManager::WaitForLaunch()) co_await engine::NextFrame{};

    // Installed before the deployment begins, so it is in place for any command the deployment
    // hands over.
    BackgroundResManager::SetLuaExecutor([](const std::string& command) { RunOnContainerHost(command); });
    {
        engine::Routine deploy = BackgroundResManager::CheckTaskFinished();
        co_await std::move(deploy);
    }

    // A missing template is logged and the start-up goes on, so the switches still exist.
    auto launchTemplate = std::dynamic_pointer_cast<engine::Template>(ResourcesManager::LoadMainAppResource(LAUNCH_TEMPLATE));
    if (launchTemplate) engine::Instantiate(*launchTemplate, nullptr);
    else engine::Log::Error(std::string("The start-up template is missing: ") + LAUNCH_TEMPLATE);

    // Written before the setting takes effect, so switching the log off on the next line cannot
    // swallow the reminder.
    engine::Log::Error(settings->IsLogEnabled ? LOG_ON_REMINDER : LOG_OFF_REMINDER);
    engine::Log::SetEnabled(settings->IsLogEnabled);
    PromotionHooks::SetPromoteLogEnabled(true);

    // An unset list and an empty one are treated alike, and the default is stored back into the
    // settings in use.
    if (!settings->CommandPostions || settings->CommandPostions->empty()) settings->CommandPostions = DefaultLogSequence();
    if (!settings->CommandPostions->empty())
        RuntimeDebug::CreateRuntimeCommand(LOG_SWITCH, *settings->CommandPostions,
                                           [](bool enabled) { engine::Log::SetEnabled(enabled); });
    // The port is copied at this moment, so a later change of consolePort does not reach the
    // switch; the copy also spares the callback a pointer to this component.
    RuntimeDebug::CreateRuntimeCommand(CONSOLE_SWITCH, ConsoleSequence(),
                                       [port = consolePort](bool enabled) { OnConsoleSwitch(enabled, port); });

    PromotionHooks::InitCallback();
}
