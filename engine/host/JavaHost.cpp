/*
 * Routes static calls to the current runtime's host and gives that host the sink for its later
 * answers. The per-runtime service is reached through Instance, which also hooks the sink into the
 * frame on first use, and HostOrDefault creates a desktop host when one is first needed. String
 * and void calls go through Run, so an exception from the host ends up in the log and not in the
 * caller.
 */
#include "engine/host/JavaHost.h"

#include <exception>
#include <filesystem>

#include "engine/host/DesktopJavaHost.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"

namespace engine {

JavaHost::JavaHost() = default;

// A host or a worker thread may still share the sink after this service is gone. Detaching clears
// its queue pointer, so a late Post is logged and dropped.
JavaHost::~JavaHost() { m_sink->Detach(); }

JavaHost* JavaHost::Instance() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    JavaHost& host = rt->Service<JavaHost>();
    host.Hook(*rt);
    return &host;
}

void JavaHost::Hook(Runtime& runtime) {
    // Instance comes through here on each access; the flag keeps the frame hook from being added
    // twice.
    if (m_hooked) return;
    m_hooked = true;
    m_sink->Attach(&runtime.MainThread(), runtime.time().frameCount);
    std::weak_ptr<JavaMessageSink> sink = m_sink;
    Runtime* rt = &runtime;
    runtime.AddFrameHook(FramePhase::EarlyUpdate, [sink, rt] {
        if (auto s = sink.lock()) s->DeliverDue(rt->time().frameCount);
    });
}

std::shared_ptr<IJavaHost> JavaHost::HostOrDefault() {
    if (!m_host) {
        std::filesystem::path folder = Application::streamingAssetsPath();
        m_host = folder.empty() ? std::make_shared<DesktopJavaHost>()
                                : std::make_shared<DesktopJavaHost>(folder / ANSWERS_FILE);
        m_host->Attach(m_sink);
    }
    return m_host;
}

void JavaHost::Install(std::shared_ptr<IJavaHost> host) {
    JavaHost* self = Instance();
    if (!self) {
        Log::Warning("JavaHost::Install needs a running engine; the host was not installed");
        return;
    }
    // With null nothing is attached here: the next Current finds no host and builds a new desktop
    // one, reading the answers file again.
    self->m_host = std::move(host);
    if (self->m_host) self->m_host->Attach(self->m_sink);
}

std::shared_ptr<IJavaHost> JavaHost::Current() {
    if (JavaHost* self = Instance()) return self->HostOrDefault();
    // Without a runtime, calls still get a host: a single shared one, created with no answers and
    // not attached to a sink.
    static auto fallback = std::make_shared<DesktopJavaHost>();
    return fallback;
}

void JavaHost::Run(const char* what, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Exception(std::string(what) + ": the Java host failed: " + e.what());
    } catch (...) {
        Log::Exception(std::string(what) + ": the Java host failed");
    }
}

std::optional<std::string> JavaHost::CallStatic(const std::string& className, const std::string& method, int action,
                                                const std::string& text) {
    JavaCall call{className, method, action, std::nullopt, text, true};
    std::optional<std::string> answer;
    // The local shared_ptr keeps the host alive through the call, even if the call itself installs
    // another. If the host throws, answer is still nullopt.
    auto host = Current();
    Run(method.c_str(), [&] { answer = host->CallString(call); });
    return answer;
}

void JavaHost::CallStaticVoid(const std::string& className, const std::string& method, int action,
                              const std::string& text) {
    JavaCall call{className, method, action, std::nullopt, text, false};
    auto host = Current();
    Run(method.c_str(), [&] { host->CallVoid(call); });
}

void JavaHost::CallStaticVoid(const std::string& className, const std::string& method, int action, int callbackTag,
                              const std::string& text) {
    JavaCall call{className, method, action, callbackTag, text, false};
    auto host = Current();
    Run(method.c_str(), [&] { host->CallVoid(call); });
}

void JavaHost::SendMessage(const std::string& objectName, const std::string& method, const std::string& text) {
    if (auto sink = Sink())
        sink->Post({objectName, method, text});
    else
        Log::Warning("Java host message " + method + " for " + objectName + " dropped: the engine is not running");
}

std::shared_ptr<JavaMessageSink> JavaHost::Sink() {
    JavaHost* self = Instance();
    return self ? self->m_sink : nullptr;
}

} // namespace engine
