#include "engine/net/WebRequestDriver.h"

#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

// Present in a runtime once it polls the driver; goes (with the hook) when the runtime does.
struct WebRequestFramePolling {};

} // namespace

void WebRequestDriver::EnsureFramePolling() {
    Runtime* runtime = Runtime::Current();
    if (!runtime || runtime->FindService<WebRequestFramePolling>()) return;
    runtime->Service<WebRequestFramePolling>();
    runtime->AddFrameHook(FramePhase::EarlyUpdate, [] { WebRequestDriver::Instance().Poll(); });
}

} // namespace engine
