#pragma once
// Optional hooks around every post of HttpManager; BREAK stops what would follow the hook.
#include <memory>
#include <string>

#include "core/net/HttpSendPackage.h"
#include "core/net/HttpSession.h"

class IHttpResponser {
public:
    enum class HttpResponseResult { BREAK = 0, CONTINUE = 1 };

    virtual ~IHttpResponser() = default;

    // BREAK: the package is not queued.
    virtual HttpResponseResult OnNotifyBeforePost(const std::shared_ptr<HttpSendPackage>& package) = 0;
    // BREAK: the success delegate is not called (the session still completes).
    virtual HttpResponseResult OnNotifyResponseSucceed(const std::shared_ptr<HttpSession>& session) = 0;
    // BREAK: the failure delegate is not called.
    virtual HttpResponseResult OnNotifyResponseFailed(const std::string& error,
                                                      const std::shared_ptr<HttpSendPackage>& package) = 0;
};
