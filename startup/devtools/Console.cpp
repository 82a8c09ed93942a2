#include "startup/devtools/Console.h"

#include "engine/runtime/LogSubscription.h"
#include "engine/runtime/Runtime.h"

struct Console::Impl {
    mutable std::mutex mutex;
    int state = STATE_NONE;
    std::vector<std::string> output, history, enginelog, engineloge, engineloga, enginelogw;
    LuaRunner luaRunner, luaMainRunner;
    std::unique_ptr<engine::LogSubscription> capture;
};

Console::Console() : m_impl(std::make_unique<Impl>()) {}
Console::~Console() = default;

Console& Console::Instance() { return engine::Runtime::Get().Service<Console>(); }

void Console::Run(const std::string&) {}
void Console::Log(const std::string&) {}
void Console::LogCommand(const std::string& text) { Log(COMMAND_OUTPUT_PREFIX + text); }
std::string Console::Output() const { return {}; }
std::string Console::PreviousCommand(int) const { return {}; }
std::string Console::Complete(const std::string& partialCommand) { return partialCommand; }
void Console::RegisterCommand(const std::string&, const std::string&, CommandAttribute::Callback, bool) {}
void Console::LogCallback(const std::string&, const std::string&, engine::LogType) {}
void Console::SetLogCapture(bool) {}
bool Console::IsLogCaptureOn() const { return false; }
void Console::SetLuaRunners(LuaRunner, LuaRunner) {}
int Console::CurrentState() const { return STATE_NONE; }
void Console::SetState(int) {}
std::vector<std::string> Console::EngineLog() const { return {}; }
std::vector<std::string> Console::EngineLogErrors() const { return {}; }
std::vector<std::string> Console::EngineLogWarnings() const { return {}; }
std::vector<std::string> Console::EngineLogAll() const { return {}; }
std::vector<std::string> Console::History() const { return {}; }
std::string Console::LogFilePath() const { return {}; }
std::string Console::LogErrorFilePath() const { return {}; }
std::string Console::LogAllFilePath() const { return {}; }
std::string Console::LogWarningFilePath() const { return {}; }
