#pragma once
// A Java host for tests: it records every call and answers as it is told, at once (a fixed text or a
// function of the call) or later, by sending answer messages after some frames or from another thread.
//
//   auto host = std::make_shared<ScriptableJavaHost>();
//   host->Answer("zn.utils.KXLibraryAndroid", "android_callaction_retstring", 126, "GOOGLE_PLAY");
//   host->OnCall("zn.utils.KXLibraryAndroid", "android_callaction_void", 42, [](const JavaCall&, auto& h) {
//       h.SendMessageAfterFrames(2, "_KXLibrary_", "Native_Callback", "0#$#crosspromote#$#119");
//   });
//   JavaHost::Install(host);
#include <climits>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/IJavaHost.h"

namespace engine {

class ScriptableJavaHost : public IJavaHost {
public:
    using Reply = std::function<std::optional<std::string>(const JavaCall&)>;
    using Reaction = std::function<void(const JavaCall&, ScriptableJavaHost&)>;
    // Matches every action of a method.
    static constexpr int ANY_ACTION = INT_MIN;

    // What a string call answers; the latest rule for an action wins over older ones and over ANY_ACTION.
    void Answer(const std::string& className, const std::string& method, int action, std::string text);
    void Answer(const std::string& className, const std::string& method, int action, Reply reply);
    // Runs for every matching call (void or string), after the call is recorded.
    void OnCall(const std::string& className, const std::string& method, int action, Reaction reaction);
    // The answer of string calls that no rule covers.
    std::optional<std::string> defaultAnswer = std::string();

    // Answer messages. From any thread: delivered at the next frame's start.
    void SendMessage(const std::string& objectName, const std::string& method, const std::string& text);
    // During the frame that many frames on (1: the next frame).
    void SendMessageAfterFrames(int frames, const std::string& objectName, const std::string& method,
                                const std::string& text);
    // From a pool thread; the future is ready once the message is queued, so a test can wait for it
    // before stepping.
    std::future<void> SendMessageFromThread(const std::string& objectName, const std::string& method,
                                            const std::string& text);

    std::vector<JavaCall> Calls() const;
    std::vector<JavaCall> CallsTo(const std::string& method) const;
    std::size_t CallCount() const;
    void ClearCalls();

    void Attach(std::shared_ptr<JavaMessageSink> sink) override;
    void CallVoid(const JavaCall& call) override;
    std::optional<std::string> CallString(const JavaCall& call) override;

private:
    struct Rule {
        std::string className, method;
        int action;
        Reply reply;
    };
    struct Hook {
        std::string className, method;
        int action;
        Reaction reaction;
    };
    static bool Matches(const std::string& c, const std::string& m, int a, const JavaCall& call) {
        return c == call.className && m == call.method && (a == ANY_ACTION || a == call.action);
    }
    void Record(const JavaCall& call);
    void React(const JavaCall& call);
    std::shared_ptr<JavaMessageSink> SinkOrWarn(const std::string& method);

    mutable std::mutex m_mutex;
    std::vector<JavaCall> m_calls;
    std::vector<Rule> m_rules;
    std::vector<Hook> m_hooks;
    std::shared_ptr<JavaMessageSink> m_sink;
};

} // namespace engine
