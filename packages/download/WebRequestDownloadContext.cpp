#include "packages/download/WebRequestDownloadContext.h"

#include "engine/runtime/Runtime.h"

WebRequestDownloadContext::WebRequestDownloadContext() {}
std::shared_ptr<WebRequestDownloadContext::Shared> WebRequestDownloadContext::Current() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return std::make_shared<Shared>();
    return rt->Service<WebRequestDownloadContext>().m_shared;
}
void WebRequestDownloadContext::SetTimeout(std::chrono::milliseconds timeout) {
    auto shared = Current();
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->timeout = timeout;
}
void WebRequestDownloadContext::Began(const std::shared_ptr<Shared>&) {}
void WebRequestDownloadContext::Ended(const std::shared_ptr<Shared>&) {}
