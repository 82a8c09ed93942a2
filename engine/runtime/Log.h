#pragma once
// The engine's logger: levels, one on/off switch for the whole stream, and listeners that see every message.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Object;

struct LogMessage {
    LogType type;
    std::string text;       // as written, rich-text colour tags included
    std::string stackTrace; // empty unless the writer supplied one
};

class Log {
public:
    using Listener = std::function<void(const LogMessage&)>;

    static void Info(const std::string& text, const Object* context = nullptr);
    static void Warning(const std::string& text, const Object* context = nullptr);
    static void Error(const std::string& text, const Object* context = nullptr);
    static void Exception(const std::string& text, const std::string& stackTrace = {});
    static void Write(LogType type, const std::string& text, const std::string& stackTrace = {});

    // The whole stream is switched on or off; messages written while off reach nobody.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // Listeners are called on the writing thread, under the log's lock released.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Console echo (stderr); tests usually switch it off.
    static void SetConsoleEcho(bool echo);

    static const char* TypeName(LogType type);

    static void Bind(lua::ClassBuilder<Log>& c);
};

} // namespace engine
