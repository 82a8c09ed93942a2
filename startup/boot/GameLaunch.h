#pragma once
// The launch scene's component that brings the app from its first frame to the shell's scripts: it fixes
// two settings for the run, installs where assets and scenes load from, waits for the main-app package,
// deploys the hot fixes fetched during the previous run, instantiates the main-app start-up template, sets
// the logging switches, registers the two hidden corner switches (logger and remote console) and hands over
// to the promotion screens' ad arbitration. Only the package wait and the hot-fix deployment take frames.
#include <string>
#include <vector>

#include "core/config/CommandPosEnum.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

class GameLaunch : public engine::Component {
public:
    static constexpr const char* LAUNCH_TEMPLATE = "Prefabs/GameLaunch.prefab";
    static constexpr const char* LOG_SWITCH = "LogSwitcher";
    static constexpr const char* CONSOLE_SWITCH = "ConsoleServerSwitcher";
    static constexpr int CONSOLE_PORT = 55055;
    static constexpr const char* LUA_FILTER_KEY = "LUA:";
    static constexpr const char* LOG_ON_REMINDER = "SettingAsset中日志已开启，上线包请关闭！！";
    static constexpr const char* LOG_OFF_REMINDER = "SettingAsset中日志已关闭，需要调试请打开！！";

    // The log switch's sequence when the settings hold none, and the console switch's.
    static std::vector<CommandPosEnum> DefaultLogSequence();
    static std::vector<CommandPosEnum> ConsoleSequence();

    // The console's runners: each runs the text on its host with failures logged and answers "DONE".
    static std::string RunOnContainerHost(const std::string& text);
    static std::string RunOnSubGameHost(const std::string& text);
    // What the console switch does on each toggle. Switching it on takes the access key from the settings
    // (none there: every request is refused) and listens on the port (0 picks a free one).
    static void OnConsoleSwitch(bool enabled, int port = CONSOLE_PORT);

    // The port the console switch starts the console on; only tests change it.
    int consolePort = CONSOLE_PORT;

    static void RegisterType();
    void Start() override;

private:
    engine::Routine Launch();
};
