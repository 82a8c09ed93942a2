/*
 * Answers string calls from the reply of a matching rule or from defaultAnswer; string and void
 * calls alike are recorded and set off the matching reactions. Messages to scene objects go out
 * through the sink received in Attach, and without one they are logged and dropped. One mutex
 * guards rules, hooks, calls and sink. It is released before replies and reactions run, so these
 * can call back into the host.
 */
#include "engine/host/ScriptableJavaHost.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/ThreadPool.h"

namespace engine {

void ScriptableJavaHost::Answer(const std::string& className, const std::string& method, int action, std::string text) {
    Answer(className, method, action, Reply([text = std::move(text)](const JavaCall&) { return std::optional<std::string>(text); }));
}

void ScriptableJavaHost::Answer(const std::string& className, const std::string& method, int action, Reply reply) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Earlier rules are kept; CallString searches from the back, so a newer rule for the same
    // action wins.
    m_rules.push_back({className, method, action, std::move(reply)});
}

void ScriptableJavaHost::OnCall(const std::string& className, const std::string& method, int action, Reaction reaction) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hooks.push_back({className, method, action, std::move(reaction)});
}

void ScriptableJavaHost::Attach(std::shared_ptr<JavaMessageSink> sink) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sink = std::move(sink);
}

std::shared_ptr<JavaMessageSink> ScriptableJavaHost::SinkOrWarn(const std::string& method) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_sink) Log::Warning("Scriptable Java host is not installed: message " + method + " dropped");
    return m_sink;
}

void ScriptableJavaHost::SendMessage(const std::string& objectName, const std::string& method, const std::string& text) {
    if (auto sink = SinkOrWarn(method)) sink->Post({objectName, method, text});
}

void ScriptableJavaHost::SendMessageAfterFrames(int frames, const std::string& objectName, const std::string& method,
                                                const std::string& text) {
    if (auto sink = SinkOrWarn(method)) sink->PostAfterFrames(frames, {objectName, method, text});
}

std::future<void> ScriptableJavaHost::SendMessageFromThread(const std::string& objectName, const std::string& method,
                                                            const std::string& text) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ready = done->get_future();
    auto sink = SinkOrWarn(method);
    // The sink is looked up on the calling thread and the post happens on a pool thread. The
    // future becomes ready once the message is posted, or dropped for lack of a sink, and does not
    // wait for its delivery on the main thread. Sharing the promise keeps the lambda copyable.
    ThreadPool::Shared().Post([sink, done, message = JavaMessage{objectName, method, text}]() mutable {
        if (sink) sink->Post(std::move(message));
        done->set_value();
    });
    return ready;
}

std::vector<JavaCall> ScriptableJavaHost::Calls() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

std::vector<JavaCall> ScriptableJavaHost::CallsTo(const std::string& method) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<JavaCall> out;
    // Only the method name is compared, so same-named methods of different classes come back
    // together, in call order.
    for (auto& c : m_calls)
        if (c.method == method) out.push_back(c);
    return out;
}

std::size_t ScriptableJavaHost::CallCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls.size();
}

void ScriptableJavaHost::ClearCalls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

void ScriptableJavaHost::Record(const JavaCall& call) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(call);
}

void ScriptableJavaHost::React(const JavaCall& call) {
    std::vector<Reaction> run;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Reactions are copied out in the order they were added; a hook that one of them adds does
        // not run for this call.
        for (auto& h : m_hooks)
            if (Matches(h.className, h.method, h.action, call)) run.push_back(h.reaction);
    }
    for (auto& r : run) r(call, *this); // outside the lock: a reaction may add rules or send messages
}

void ScriptableJavaHost::CallVoid(const JavaCall& call) {
    Record(call);
    React(call);
}

std::optional<std::string> ScriptableJavaHost::CallString(const JavaCall& call) {
    Record(call);
    Reply reply;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Rule* best = nullptr;
        // Newest first: a rule for the exact action ends the search, while an ANY_ACTION rule is
        // only remembered as the fallback. With rules added as any "A", 5 "B", any "C", a call
        // with action 5 notes C, then stops at B.
        for (auto it = m_rules.rbegin(); it != m_rules.rend(); ++it) {
            if (!Matches(it->className, it->method, it->action, call)) continue;
            if (it->action != ANY_ACTION) {
                best = &*it;
                break;
            }
            if (!best) best = &*it;
        }
        // Copied while locked, because best points into m_rules and a later Answer may reallocate
        // it.
        if (best) reply = best->reply;
    }
    std::optional<std::string> answer = reply ? reply(call) : defaultAnswer;
    // The answer is settled before the reactions run, so a rule added by a reaction counts only
    // for later calls.
    React(call);
    return answer;
}

} // namespace engine
