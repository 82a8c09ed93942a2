#pragma once
// The bridge to the Java host, per runtime: static calls on named Java classes (an action number and a
// text; string calls answer a text), and the host's answers, which arrive as messages to named scene
// objects on the main thread.
//
// Each runtime has one host, installed with Install; until then it uses a DesktopJavaHost that answers
// from "<streamingAssetsPath>/host_answers.json" when that file exists. Calls are made on the main thread;
// a host that throws is logged and the call answers nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/host/IJavaHost.h"
#include "engine/host/JavaMessageSink.h"

namespace engine {

class Runtime;

class JavaHost {
public:
    static constexpr const char* ANSWERS_FILE = "host_answers.json";

    JavaHost();
    ~JavaHost();
    JavaHost(const JavaHost&) = delete;
    JavaHost& operator=(const JavaHost&) = delete;

    // Installs the host of the current runtime (null puts the desktop default back).
    static void Install(std::shared_ptr<IJavaHost> host);
    // The host in use by the current runtime.
    static std::shared_ptr<IJavaHost> Current();

    // A string call: the text the Java method returns, or nullopt when it returns none or fails.
    static std::optional<std::string> CallStatic(const std::string& className, const std::string& method, int action,
                                                 const std::string& text);
    // A void call.
    static void CallStaticVoid(const std::string& className, const std::string& method, int action,
                               const std::string& text);
    // A void call whose answer comes back later as a message carrying callbackTag.
    static void CallStaticVoid(const std::string& className, const std::string& method, int action, int callbackTag,
                               const std::string& text);

    // Sends a message to the active object of that name on the main thread, at the next frame's start; safe
    // from any thread once the runtime has a sink (see Sink).
    static void SendMessage(const std::string& objectName, const std::string& method, const std::string& text);
    // The current runtime's message sink, for code that answers from other threads.
    static std::shared_ptr<JavaMessageSink> Sink();

private:
    static JavaHost* Instance();
    void Hook(Runtime& runtime);
    std::shared_ptr<IJavaHost> HostOrDefault();
    static void Run(const char* what, const std::function<void()>& call);

    std::shared_ptr<IJavaHost> m_host;
    std::shared_ptr<JavaMessageSink> m_sink = std::make_shared<JavaMessageSink>();
    bool m_hooked = false;
};

} // namespace engine
