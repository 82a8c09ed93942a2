/*
 * Takes typed lines and engine log messages and keeps both in capped lists that other threads read
 * as copies. Run puts a line into the history and hands it to the command tree, whose failures
 * come back through Log. With capture on, an engine message goes through LogCallback and LogToFile
 * into lists and files chosen by its type, and in some cases to the output as well. One mutex
 * guards the lists and the state, another the files, and they are never held together. Methods
 * such as Log and CurrentState lock for themselves, so they must not be called with the list mutex
 * held.
 */
#include "startup/devtools/Console.h"

#include <execinfo.h>

#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/runtime/Application.h"
#include "engine/runtime/LogSubscription.h"
#include "engine/runtime/Runtime.h"
#include "startup/devtools/ConsoleServer.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* LUA_ENTER_KEY = "enterlua";
constexpr const char* LUA_MAIN_ENTER_KEY = "enterluamain";
constexpr const char* FILE_FULL_NOTE = "\n--- log file reached its size limit; later entries are kept in memory only ---\n";

// Drops the oldest entries from the front: with a cap of 3, adding d to a, b, c leaves b, c, d.
// The caller holds the mutex of the list.
template <class List>
void PushCapped(List& list, std::string entry, std::size_t cap) {
    list.push_back(std::move(entry));
    while (list.size() > cap) list.pop_front();
}

std::string FormatLocal(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant form writes to this function's own variable, so threads that log at the same
    // time do not share a result buffer.
    localtime_r(&now, &local);
    char buffer[64];
    const std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}

// The call stack of the caller as text, one frame a line; empty when it cannot be read.
std::string CurrentStackText() {
    void* frames[32];
    const int count = backtrace(frames, 32);
    // Frame 0 is this function itself, so a single frame says nothing about the caller and the
    // loop below starts at 1.
    if (count <= 1) return {};
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols) return {};
    std::string text;
    for (int i = 1; i < count; ++i) text += std::string(symbols[i]) + "\n";
    // The symbols come as one allocated block; the single strings in it must not be freed.
    std::free(symbols);
    return text;
}

// One log file with a size limit. It has no lock of its own: Append is called with fileMutex held.
struct LogFile {
    std::string path;
    std::uintmax_t bytes = 0;
    bool opened = false;
    bool full = false;

    void Append(const std::string& entry) {
        if (full || path.empty()) return;
        if (!opened) {
            std::error_code ec;
            // The file is appended to, so what it already contains counts towards the limit. When
            // its size cannot be read, as for a file not yet created, counting starts at 0.
            const std::uintmax_t existing = fs::file_size(path, ec);
            bytes = ec ? 0 : existing;
            opened = true;
        }
        std::ofstream out(path, std::ios::binary | std::ios::app);
        // An entry that cannot be written is skipped, and the next one tries to open the file
        // again.
        if (!out) return;
        // An entry may fill the limit exactly: with 20 bytes left, one of 20 bytes is written,
        // while one of 21 is dropped for the note. After that, even a shorter entry is not
        // written.
        if (bytes + entry.size() > Console::MAX_LOG_FILE_BYTES) {
            out << FILE_FULL_NOTE;
            full = true;
            return;
        }
        out << entry;
        bytes += entry.size();
    }
};

} // namespace

struct Console::Impl {
    mutable std::mutex mutex; // output, history, the four lists, the state
    int state = STATE_NONE;
    std::deque<std::string> output, history, enginelog, engineloge, engineloga, enginelogw;

    std::mutex fileMutex;
    bool pathsFixed = false;
    std::string dataString;
    LogFile logFile, errorFile, allFile, warningFile;

    // Declared last and therefore destroyed first, before the mutexes and lists that its callback
    // uses.
    std::unique_ptr<engine::LogSubscription> capture;

    // Fixes the four paths on the first call, so they share one time stamp however late a file is
    // first written. Later calls change nothing, which is why the path getters may read the paths
    // after it without the lock.
    void FixPaths() {
        std::lock_guard<std::mutex> lock(fileMutex);
        if (pathsFixed) return;
        pathsFixed = true;
        dataString = FileDateText();
        const fs::path root = engine::Application::persistentDataPath();
        const std::string base = (root / ("Engine_" + dataString)).string();
        logFile.path = base + ".log";
        errorFile.path = base + "_error.log";
        allFile.path = base + "_all.log";
        warningFile.path = base + "_warning.log";
    }
};

Console::Console() : m_impl(std::make_unique<Impl>()) {
    for (const CommandDeclaration& d : BuiltInCommands()) Collect(d);
    // The registry is a service of the runtime, so a console built without a runtime has just the
    // built-in commands.
    if (engine::Runtime::Current())
        for (const CommandDeclaration& d : CommandAttributeRegistry::Instance().Declarations()) Collect(d);
}

Console::~Console() = default;

Console& Console::Instance() { return engine::Runtime::Get().Service<Console>(); }

// A bad declaration is logged and skipped, so one mistake does not keep the remaining commands
// from being added. RegisterCommand throws for an empty name instead.
void Console::Collect(const CommandDeclaration& d) {
    if (!d.attribute.m_callback) {
        engine::Log::Error("Method " + d.className + "." + d.methodName +
                           " takes the wrong arguments for a console command.");
        return;
    }
    if (d.attribute.m_command.empty()) {
        engine::Log::Error("Method " + d.className + "." + d.methodName + " needs a valid command name.");
        return;
    }
    m_commands.Add(d.attribute);
}

void Console::RegisterCommand(const std::string& command, const std::string& description,
                              CommandAttribute::Callback callback, bool runOnMainThread) {
    if (command.empty()) throw std::invalid_argument("Command String cannot be empty");
    m_commands.Add(CommandAttribute{command, description, runOnMainThread, std::move(callback)});
}

void Console::Run(const std::string& line) {
    if (line.empty()) return;
    LogCommand(line);
    {
        // The lock ends with this block, before the command runs: a command that calls Log takes
        // the same mutex and would otherwise block itself.
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        // The newest line goes to the front, so index 0 of PreviousCommand is the last line run,
        // which is the running command's own line while it runs.
        m_impl->history.push_front(line);
        while (m_impl->history.size() > MAX_HISTORY) m_impl->history.pop_back();
    }
    m_commands.Run(*this, line);
}

void Console::Log(const std::string& text) {
    // Stamped before the lock is taken, which keeps the time formatting out of the locked part.
    std::string line = DateTimeText() + " : " + text;
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    PushCapped(m_impl->output, std::move(line), MAX_LINES);
}

void Console::LogCommand(const std::string& text) { Log(COMMAND_OUTPUT_PREFIX + text); }

std::string Console::Output() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::string text;
    for (const std::string& line : m_impl->output) {
        if (!text.empty()) text += "\n";
        text += line;
    }
    return text;
}

std::string Console::PreviousCommand(int index) const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // The sign is tested first, because a negative index would become a huge number in the cast.
    // An index past the end gives an empty string.
    if (index < 0 || static_cast<std::size_t>(index) >= m_impl->history.size()) return {};
    return m_impl->history[static_cast<std::size_t>(index)];
}

std::string Console::Complete(const std::string& partialCommand) { return m_commands.Complete(*this, partialCommand); }

// Log writes to the console's own output and not to the engine log, so calling it from here does
// not bring the message back to this method.
void Console::LogCallback(const std::string& message, const std::string& stack, engine::LogType type) {
    std::string trace = stack;
    if (trace.empty()) {
        trace = CurrentStackText();
        if (trace.empty()) Log("No stacktrace string found");
    }
    const std::string markup = std::string("<span class='") + engine::Log::TypeName(type) + "'>" +
                               HtmlEscape(message) + "\n" + HtmlEscape(trace) + "</span>";
    // Plain messages are stored bare, without their stack; the other types are stored as the span
    // with the trace in it.
    LogToFile(type == engine::LogType::Log ? message : markup, type);

    // The keys are looked for in the raw text, so a key containing a character such as < still
    // matches, and a match in the stack counts as well.
    const std::string whole = message + trace;
    const bool filtered = !LUA_FILTER_KEY.empty() && whole.find(LUA_FILTER_KEY) != std::string::npos;
    if (filtered || CurrentState() == STATE_TAIL || whole.find(EXCEPTION_KEY) != std::string::npos) Log(markup);
}

void Console::LogToFile(const std::string& text, engine::LogType type) {
    // Comes before the locks because it takes fileMutex itself.
    m_impl->FixPaths();
    const std::string entry = "\n" + DateTimeText() + " : " + text + "\n";
    // Stays null for a type not named in the switch; such an entry goes to the combined list and
    // file alone.
    LogFile* file = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        PushCapped(m_impl->engineloga, entry, MAX_LOG_ENTRIES);
        switch (type) {
        case engine::LogType::Error:
        case engine::LogType::Assert:
        case engine::LogType::Exception:
            PushCapped(m_impl->engineloge, entry, MAX_LOG_ENTRIES);
            file = &m_impl->errorFile;
            break;
        case engine::LogType::Log:
            PushCapped(m_impl->enginelog, entry, MAX_LOG_ENTRIES);
            file = &m_impl->logFile;
            break;
        case engine::LogType::Warning:
            PushCapped(m_impl->enginelogw, entry, MAX_LOG_ENTRIES);
            file = &m_impl->warningFile;
            break;
        }
    }
    // The list mutex is released by now, so a slow disk does not hold up those who read the
    // output. The lists above also receive entries that a full file no longer takes.
    std::lock_guard<std::mutex> lock(m_impl->fileMutex);
    m_impl->allFile.Append(entry);
    if (file) file->Append(entry);
}

void Console::SetLogCapture(bool on) {
    if (!on) {
        m_impl->capture.reset();
        return;
    }
    // Turning capture on twice keeps the first subscription.
    if (m_impl->capture) return;
    m_impl->capture = std::make_unique<engine::LogSubscription>(
        engine::Runtime::Get(),
        [this](const engine::LogMessage& m) { LogCallback(m.text, m.stackTrace, m.type); });
}

bool Console::IsLogCaptureOn() const { return m_impl->capture != nullptr; }

void Console::SetLuaRunners(LuaRunner mainaction, LuaRunner action) {
    // An empty runner is skipped and leaves its key untouched. Mind the parameter order: the first
    // parameter goes to the second key.
    if (action) ConsoleServer::AddCustomAction(LUA_ENTER_KEY, std::move(action));
    if (mainaction) ConsoleServer::AddCustomAction(LUA_MAIN_ENTER_KEY, std::move(mainaction));
}

int Console::CurrentState() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->state;
}

void Console::SetState(int state) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->state = state;
}

// The history, the state and the files on disk are kept.
void Console::ClearOutputAndLogs() {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->output.clear();
    m_impl->enginelog.clear();
    m_impl->engineloge.clear();
    m_impl->engineloga.clear();
    m_impl->enginelogw.clear();
}

namespace {
// The lock is held during the copy, so the caller gets a consistent snapshot that later entries do
// not change.
std::vector<std::string> Copy(std::mutex& mutex, const std::deque<std::string>& list) {
    std::lock_guard<std::mutex> lock(mutex);
    return {list.begin(), list.end()};
}
} // namespace

std::vector<std::string> Console::OutputLines() const { return Copy(m_impl->mutex, m_impl->output); }
std::vector<std::string> Console::EngineLog() const { return Copy(m_impl->mutex, m_impl->enginelog); }
std::vector<std::string> Console::EngineLogErrors() const { return Copy(m_impl->mutex, m_impl->engineloge); }
std::vector<std::string> Console::EngineLogWarnings() const { return Copy(m_impl->mutex, m_impl->enginelogw); }
std::vector<std::string> Console::EngineLogAll() const { return Copy(m_impl->mutex, m_impl->engineloga); }
// Newest first, unlike the other lists, which run from oldest to newest.
std::vector<std::string> Console::History() const { return Copy(m_impl->mutex, m_impl->history); }

// Asking for a path already fixes the time stamp in the names, even if nothing has been logged
// yet.
std::string Console::LogFilePath() const {
    m_impl->FixPaths();
    return m_impl->logFile.path;
}
std::string Console::LogErrorFilePath() const {
    m_impl->FixPaths();
    return m_impl->errorFile.path;
}
std::string Console::LogAllFilePath() const {
    m_impl->FixPaths();
    return m_impl->allFile.path;
}
std::string Console::LogWarningFilePath() const {
    m_impl->FixPaths();
    return m_impl->warningFile.path;
}

// Goes through the input once and writes to a separate string, so the ampersand of an inserted
// entity is not escaped again.
std::string Console::HtmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Console::DateTimeText() { return FormatLocal("%Y-%m-%d %H:%M:%S"); }
// Uses underscores in place of the space and colons, because the text becomes part of a file name.
std::string Console::FileDateText() { return FormatLocal("%Y_%m_%d_%H_%M_%S"); }
