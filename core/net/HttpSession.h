#pragma once
// One queued POST of HttpManager: Wait, then Processing while its request runs, then Completed and removed.
#include <functional>
#include <memory>
#include <string>

#include "core/net/HttpRevPackage.h"
#include "core/net/HttpSendPackage.h"

class HttpSession {
public:
    enum class SessionState { Wait = 0, Processing = 1, Completed = 2 };
    using SuccessHandler = std::function<void(const std::shared_ptr<HttpRevPackage>& package)>;
    using FailureHandler = std::function<void(const std::string& error)>;

    SuccessHandler OnResponseSuccessed;
    FailureHandler OnResponseFailed;
    std::shared_ptr<HttpSendPackage> SendPackage;
    // A killed session is dropped unsent, or, when already in flight, finishes without any hook or delegate.
    bool IsKilled = false;
    SessionState State = SessionState::Wait;
};
