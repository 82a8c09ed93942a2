/*
 * Sends each message from the writing thread first to stderr, if echo is on, and then to the
 * listeners in the order they were added. The shorthand writers all go through Write, and one
 * process-wide LogState holds the switches and the listener list. The switches are atomics, so the
 * mutex guards only the listeners and their ids.
 */
#include "engine/runtime/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
    std::atomic<bool> enabled{true};
    // The environment variable is read once, when the state is first used; SetConsoleEcho can
    // change the result later.
    std::atomic<bool> echo{std::getenv("ENGINE_LOG_QUIET") == nullptr};
};

LogState& State() {
    static LogState* state = new LogState(); // outlives every static that logs while shutting down
    return *state;
}

} // namespace

const char* Log::TypeName(LogType type) {
    switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
    }
    return "Log";
}

void Log::Write(LogType type, const std::string& text, const std::string& stackTrace) {
    LogState& s = State();
    if (!s.enabled.load()) return;
    if (s.echo.load()) std::fprintf(stderr, "[%s] %s\n", TypeName(type), text.c_str());
    // The listeners are copied under the lock and called after it is released, so one may log, add
    // or remove listeners without deadlocking on the mutex. A listener removed meanwhile can still
    // receive this message from the copy.
    std::vector<Listener> copy;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        copy.reserve(s.listeners.size());
        for (auto& [id, l] : s.listeners) copy.push_back(l);
    }
    LogMessage msg{type, text, stackTrace};
    for (auto& l : copy) l(msg);
}

void Log::Info(const std::string& text, const Object*) { Write(LogType::Log, text); }
void Log::Warning(const std::string& text, const Object*) { Write(LogType::Warning, text); }
void Log::Error(const std::string& text, const Object*) { Write(LogType::Error, text); }
void Log::Exception(const std::string& text, const std::string& stackTrace) { Write(LogType::Exception, text, stackTrace); }

void Log::SetEnabled(bool enabled) { State().enabled = enabled; }
bool Log::IsEnabled() { return State().enabled; }
void Log::SetConsoleEcho(bool echo) { State().echo = echo; }

int Log::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Ids start at 1 and are not reused on removal, so 0 can stand for no listener.
    int id = s.nextId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::erase_if(s.listeners, [id](auto& p) { return p.first == id; });
}

} // namespace engine
