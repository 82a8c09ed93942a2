#pragma once
// The command side of the remote developer console: the output the browser page shows, the command
// history, the command tree, the console state (plain, a Lua prompt on either host, log tailing), and the
// capture of the engine's log into four lists and four files in the persistent folder.
//
// Threads: lines arrive on the console server's request thread; commands marked "main" are handed to the
// main thread through ConsoleServer::Invoke, the others run on the calling thread. The log capture and the
// Lua runners run on the main thread only. The output, the history, the four log lists and the state are
// shared under one lock, so Run, Output, PreviousCommand, Complete and Log may be called from any thread.
//
// Instance() is a service of the current runtime: make the first call on the main thread (a server keeps
// the reference for its request thread rather than looking the service up there).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "startup/devtools/CommandTree.h"

namespace engine {
class LogSubscription;
}

class Console {
public:
    static constexpr int STATE_NONE = 0;
    static constexpr int STATE_LUA = 1;
    static constexpr int STATE_LUA_MAIN = 2;
    static constexpr int STATE_TAIL = 3;
    static constexpr std::size_t MAX_LINES = 300;
    static constexpr std::size_t MAX_HISTORY = 50;
    // Each of the four log lists keeps its latest entries, as many as the output.
    static constexpr std::size_t MAX_LOG_ENTRIES = 300;
    // A log file that has reached this size is not appended to any more (a note closes it).
    static constexpr std::uintmax_t MAX_LOG_FILE_BYTES = 8u * 1024u * 1024u;
    static constexpr const char* COMMAND_OUTPUT_PREFIX = "> ";
    static constexpr const char* EXCEPTION_KEY = "exception";

    // A Lua runner takes Lua text and answers a text (not used by the console); it may throw.
    using LuaRunner = std::function<std::string(const std::string&)>;

    Console();
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // The console of the current runtime, made with the built-in commands on first use.
    static Console& Instance();

    // Runs one typed line (empty lines do nothing): echoed, put into the history, run by the command tree.
    void Run(const std::string& line);
    // Appends "date : text" to the output, dropping the oldest line past MAX_LINES.
    void Log(const std::string& text);
    void LogCommand(const std::string& text);
    // The output lines joined with "\n" (what the page polls).
    std::string Output() const;
    std::vector<std::string> OutputLines() const;
    // The history entry at index (0 = latest); empty for an index outside the history.
    std::string PreviousCommand(int index) const;
    // Completes a partial command line against the command tree.
    std::string Complete(const std::string& partialCommand);

    // Adds a command at run time; an empty command throws std::invalid_argument
    // ("Command String cannot be empty").
    void RegisterCommand(const std::string& command, const std::string& description,
                         CommandAttribute::Callback callback, bool runOnMainThread);

    // The log listener: records the message into the lists and files and shows it when filtered in.
    void LogCallback(const std::string& message, const std::string& stack, engine::LogType type);
    // Switches the capture of the engine's log on or off (main thread). The capture receives the messages
    // on the main thread, a frame after they were written.
    void SetLogCapture(bool on);
    bool IsLogCaptureOn() const;

    // The runners the console server receives in AddLuaStartAction: `action` runs on the sub-game host
    // ("enterlua", the `lua` prompt), `mainaction` on the container host ("enterluamain", `luam`).
    // An empty runner leaves the one held before.
    void SetLuaRunners(LuaRunner mainaction, LuaRunner action);
    // Log messages whose text or stack contains this key are shown in the output in every state (empty:
    // none). Set and read on the main thread.
    std::string LUA_FILTER_KEY;

    int CurrentState() const;
    void SetState(int state);
    // Empties the output and the four log lists (not the history).
    void ClearOutputAndLogs();

    // Log list copies, oldest first (for tests and the log commands).
    std::vector<std::string> EngineLog() const;
    std::vector<std::string> EngineLogErrors() const;
    std::vector<std::string> EngineLogWarnings() const;
    std::vector<std::string> EngineLogAll() const;
    std::vector<std::string> History() const;

    // The four log files, fixed on first use: persistent folder + "Engine_" + date + ".log" and the
    // "_error.log", "_all.log" and "_warning.log" variants.
    std::string LogFilePath() const;
    std::string LogErrorFilePath() const;
    std::string LogAllFilePath() const;
    std::string LogWarningFilePath() const;

    CommandTree& Commands() { return m_commands; }

    // The Lua text run when a prompt opens: defines the helpers all, find, printList, findInList and help.
    static const char* const LUA_GLOBAL;
    // The built-in commands, declared beside their handlers.
    std::vector<CommandDeclaration> BuiltInCommands();
    // The text's special characters as HTML entities (log text inside the output's markup).
    static std::string HtmlEscape(const std::string& text);
    // The local date and time of the output and log entries, and the date part of the log file names.
    static std::string DateTimeText();
    static std::string FileDateText();

private:
    struct Impl;
    void Collect(const CommandDeclaration& declaration);
    void LogToFile(const std::string& text, engine::LogType type);
    std::unique_ptr<Impl> m_impl;
    CommandTree m_commands;
};
