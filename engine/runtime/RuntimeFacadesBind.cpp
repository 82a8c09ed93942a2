// The clock, the screen, the application, the log and asynchronous operations, as scripts see them.
#include <memory>
#include <optional>
#include <string>

#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/ApplicationURL.h"
#include "engine/runtime/AsyncOperation.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"

namespace engine {
namespace {
// Any Lua value as the text tostring gives it, for the log calls.
struct LogText {
    // Held with its length, so zero bytes inside a Lua string survive.
    std::string text;
};
} // namespace
} // namespace engine

namespace engine::lua {
// Lets a bound function take a LogText parameter for an argument of whatever Lua type. The
// specialization has to stand before the log bindings below, because a template must be
// specialized before its first use.
template <>
struct Stack<engine::LogText> : HeldByValue<engine::LogText> {
    using Held = engine::LogText;
    // Nil is a legitimate message: luaL_tolstring turns it into the text "nil".
    static constexpr bool NILABLE = true;
    // The conversion honours a __tostring metamethod, so a table or object logs as its own text.
    // That metamethod is script code and may itself raise a Lua error.
    static Held Get(lua_State* L, int idx) {
        std::size_t n = 0;
        const char* s = luaL_tolstring(L, idx, &n);
        // The bytes are copied before the pop, because the pointer is only good while the string
        // is on the Lua stack. The pop then removes the one value luaL_tolstring pushed and leaves
        // the stack as it was.
        Held out{std::string(s, n)};
        lua_pop(L, 1);
        return out;
    }
    // The answer is the same for every argument and looks at neither type nor index, since Get can
    // convert them all.
    static int Match(lua_State*, int) { return 1; }
    static std::string Name(lua_State*) { return "value"; }
    static void Push(lua_State* L, const Held& t) { lua_pushlstring(L, t.text.data(), t.text.size()); }
};
} // namespace engine::lua

namespace engine {

void AsyncOperation::Bind(lua::ClassBuilder<AsyncOperation>& c) {
    c.Property("isDone", &AsyncOperation::IsDone);
    c.Property("progress", &AsyncOperation::Progress);
    c.Field("priority", &AsyncOperation::priority);
    // The completion callback receives the operation; setting another one replaces it.
    auto onCompleted = [](std::shared_ptr<AsyncOperation> self, LuaFunction fn) {
        // The operation keeps this callback, so capturing the shared pointer would make the
        // operation own itself and never be freed. The weak pointer breaks that circle.
        std::weak_ptr<AsyncOperation> weak = self;
        self->OnCompleted([fn, weak](AsyncOperation&) {
            // If the operation has already gone, op is empty and the handler is still called with
            // it.
            std::shared_ptr<AsyncOperation> op = weak.lock();
            LuaCallResult r = fn.Call(op);
            // A failed handler is logged with its traceback and goes no further, so a script error
            // doesn't reach the code that completes the operation. When the function is no longer
            // valid, the failure is passed over silently.
            if (!r.ok && fn.IsValid())
                Log::Error("Lua handler of 'completed' failed: " + r.error + "\n" + r.traceback);
        });
    };
    c.Method("OnCompleted", onCompleted);
    // Assigning the property does the same as calling OnCompleted. Reading it gives nullptr
    // whatever handler is set, so a script can't fetch the old handler to chain it.
    c.Property("completed", [](const AsyncOperation&) { return nullptr; }, onCompleted);
}

// Only fixedDeltaTime and timeScale are given a setter. Scripts write through the same functions
// as C++, so assigning a timeScale of -1 stores 0 and a fixedDeltaTime of 0 changes nothing.
void Time::Bind(lua::ClassBuilder<Time>& c) {
    c.StaticProperty("time", &Time::time);
    c.StaticProperty("timeAsDouble", &Time::timeAsDouble);
    c.StaticProperty("unscaledTime", &Time::unscaledTime);
    c.StaticProperty("deltaTime", &Time::deltaTime);
    c.StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime);
    c.StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime, &Time::SetFixedDeltaTime);
    c.StaticProperty("fixedTime", &Time::fixedTime);
    c.StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale);
    c.StaticProperty("frameCount", &Time::frameCount);
    c.StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup);
    c.StaticProperty("realtimeSinceStartupAsDouble", &Time::realtimeSinceStartupAsDouble);
    c.StaticProperty("maximumDeltaTime", &Time::maximumDeltaTime);
}

// Scripts can read the safe area but get no binding for SetSafeArea; from here it changes only
// through SetResolution.
void Screen::Bind(lua::ClassBuilder<Screen>& c) {
    c.StaticProperty("width", &Screen::width);
    c.StaticProperty("height", &Screen::height);
    c.StaticProperty("dpi", &Screen::dpi);
    c.StaticProperty("safeArea", &Screen::safeArea);
    c.StaticProperty("orientation", &Screen::orientation, &Screen::SetOrientation);
    c.StaticProperty("sleepTimeout", &Screen::sleepTimeout, &Screen::SetSleepTimeout);
    // The third argument may be left out and has no effect; accepting it keeps calls that pass a
    // flag working.
    c.Static("SetResolution", [](int width, int height, std::optional<bool>) { Screen::SetResolution(width, height); });
}

// The paths, names and platform are registered with getters only. The frame rate and the
// background flag can also be written, and those writes are dropped when no runtime is current.
void Application::Bind(lua::ClassBuilder<Application>& c) {
    c.StaticProperty("persistentDataPath", &Application::persistentDataPath);
    c.StaticProperty("streamingAssetsPath", &Application::streamingAssetsPath);
    c.StaticProperty("temporaryCachePath", &Application::temporaryCachePath);
    c.StaticProperty("dataPath", &Application::dataPath);
    c.StaticProperty("platform", &Application::platform);
    c.StaticProperty("isEditor", &Application::isEditor);
    c.StaticProperty("isDebugBuild", &Application::isDebugBuild);
    c.StaticProperty("isMobilePlatform", &Application::isMobilePlatform);
    c.StaticProperty("isPlaying", &Application::isPlaying);
    c.StaticProperty("version", &Application::version);
    c.StaticProperty("identifier", &Application::identifier);
    c.StaticProperty("productName", &Application::productName);
    c.StaticProperty("companyName", &Application::companyName);
    c.StaticProperty("systemLanguage", &Application::systemLanguage);
    c.StaticProperty("targetFrameRate", &Application::targetFrameRate, &Application::SetTargetFrameRate);
    c.StaticProperty("runInBackground", &Application::runInBackground, &Application::SetRunInBackground);
    // A script may call Quit without an argument, which exits with code 0.
    c.Static("Quit", [](std::optional<int> exitCode) { Application::Quit(exitCode.value_or(0)); });
    c.Static("OpenURL", &ApplicationURL::OpenURL);
}

void Log::Bind(lua::ClassBuilder<Log>& c) {
    // Taking LogText rather than a string lets scripts log numbers, tables and nil directly. Each
    // of the three functions is registered under two names below, so both spellings behave alike.
    auto info = [](LogText message, Object* context) { Log::Info(message.text, context); };
    auto warning = [](LogText message, Object* context) { Log::Warning(message.text, context); };
    auto error = [](LogText message, Object* context) { Log::Error(message.text, context); };
    c.Static("Log", info);
    c.Static("Info", info);
    c.Static("LogWarning", warning);
    c.Static("Warning", warning);
    c.Static("LogError", error);
    c.Static("Error", error);
    // Unlike the other log calls, this one takes no context object.
    c.Static("LogException", [](LogText message) { Log::Exception(message.text); });
    c.StaticProperty("enabled", &Log::IsEnabled, &Log::SetEnabled);
}

} // namespace engine
