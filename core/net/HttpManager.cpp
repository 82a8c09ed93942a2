/*
 * Sends HTTP posts strictly one after another from a static queue. POST makes sure that a
 * component exists and queues a session; each Update sweeps out finished and killed sessions and,
 * if the front one is waiting, starts a routine for it. The routine has DataConvertor build the
 * body, awaits the request, and passes the outcome to the optional HttpResponser and then to the
 * session's own handlers. A session moves from Wait through Processing to Completed, and the queue
 * advances only once the front one is completed or, while still waiting, killed.
 */
#include "core/net/HttpManager.h"

#include <algorithm>
#include <exception>

#include "engine/net/HttpHeaders.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"

using engine::Log;
using SessionState = HttpSession::SessionState;
using HttpResponseResult = IHttpResponser::HttpResponseResult;

// Shared by all requests; the converter gets a pointer to it, or null when no value is set.
std::optional<IHttpDataConvertor::HeaderMap> HttpManager::HTTPHeader;
std::string HttpManager::HTTP_HOST_IP = "http://127.0.0.1:8080";
std::shared_ptr<IHttpDataConvertor> HttpManager::DataConvertor;
std::shared_ptr<IHttpResponser> HttpManager::HttpResponser;
engine::Ref<HttpManager> HttpManager::HttpManagerInstance;
std::vector<std::shared_ptr<HttpSession>> HttpManager::HttpSessions;
int HttpManager::RequestTimeout = HttpManager::DEFAULT_REQUEST_TIMEOUT;

void HttpManager::POST(const std::shared_ptr<HttpSendPackage>& package, HttpSession::SuccessHandler onSuccess,
                       HttpSession::FailureHandler onFailure) {
    // Only a live component's Update moves the queue, so the first post creates one.
    if (!HttpManagerInstance) {
        engine::SceneObject* holder = engine::SceneObject::Create(OBJECT_NAME);
        HttpManagerInstance = holder->AddComponent<HttpManager>();
    }
    Post(package, std::move(onSuccess), std::move(onFailure));
}

void HttpManager::Post(const std::shared_ptr<HttpSendPackage>& package, HttpSession::SuccessHandler onSuccess,
                       HttpSession::FailureHandler onFailure) {
    if (!package) {
        Log::Error("HttpManager: a post needs a send package; nothing was queued");
        return;
    }
    // A BREAK here drops the post before it is queued, and neither of its handlers is called.
    if (HttpResponser && HttpResponser->OnNotifyBeforePost(package) == HttpResponseResult::BREAK) return;
    auto session = std::make_shared<HttpSession>();
    session->SendPackage = package;
    session->OnResponseSuccessed = std::move(onSuccess);
    session->OnResponseFailed = std::move(onFailure);
    HttpSessions.push_back(std::move(session));
}

void HttpManager::KillSession(const std::string& messageApi) {
    // Marks every session with this path, not just the first. A waiting one is removed by the next
    // Update without being sent; one in progress runs to its end but reports nothing.
    for (const auto& session : HttpSessions)
        if (session->SendPackage->MessageAPI() == messageApi) session->IsKilled = true;
}

void HttpManager::KillAllSession() {
    for (const auto& session : HttpSessions) session->IsKilled = true;
}

void HttpManager::Awake() {
    gameObject()->name = OBJECT_NAME;
    engine::SceneObject::DontDestroyOnLoad(gameObject());
    // A component placed in a scene becomes the shared one if none is registered yet.
    if (!HttpManagerInstance) HttpManagerInstance = this;
    gameObject()->SendMessage("OnNotifyInitialize");
}

void HttpManager::Update() {
    // A second component (one put into a scene by hand) must not run the shared queue in parallel.
    if (HttpManagerInstance.Get() != this) return;
    std::erase_if(HttpSessions, [](const std::shared_ptr<HttpSession>& session) {
        // A killed session stays while it is processing, because its routine is still running;
        // removing it would let the next request start alongside.
        return session->State != SessionState::Processing &&
               (session->IsKilled || session->State == SessionState::Completed);
    });
    if (HttpSessions.empty()) return;
    const std::shared_ptr<HttpSession>& first = HttpSessions.front();
    if (first->State != SessionState::Wait) return;
    // Changed before the routine starts, so that the following Updates see the front session as
    // busy and do not launch it twice.
    first->State = SessionState::Processing;
    // The routine takes its session by value: the vector may grow or be swept while it is
    // suspended, which would leave a reference into it dangling.
    StartRoutine(RequestRoutine(first));
}

void HttpManager::OnDisable() {
    // The request routine stops with the component; its session must not hold the queue after it.
    for (const auto& session : HttpSessions) {
        if (session->State != SessionState::Processing) continue;
        // Marked as both killed and completed, the session is swept by the next Update of the
        // shared component, and its handlers are not called.
        session->IsKilled = true;
        session->State = SessionState::Completed;
    }
    // The member is emptied before Abort runs, so nothing triggered by the abort finds the old
    // request there.
    if (auto request = std::move(m_request)) request->Abort();
}

engine::Routine HttpManager::RequestRoutine(std::shared_ptr<HttpSession> session) {
    co_await engine::WaitForFixedUpdate{};
    if (!DataConvertor) Log::Error(NO_CONVERTER_LOG);
    // A kill that arrived during the wait above still prevents the request from being sent.
    if (session->IsKilled) {
        session->State = SessionState::Completed;
        co_return;
    }
    std::string failure;
    std::shared_ptr<engine::WebRequest> request = BuildRequest(*session, failure);
    if (request) {
        // Kept in the member only while the request is awaited, so that OnDisable can abort it.
        m_request = request;
        request->SendWebRequest();
        co_await request;
        m_request.reset();
    }
    // Checked again because the session may have been killed while the request was under way; its
    // answer is then discarded.
    if (!session->IsKilled) {
        if (!request)
            ReportFailure(session, failure);
        else if (request->result != engine::WebRequestResult::Success)
            ReportFailure(session, request->error);
        else
            ReportSuccess(session, *request);
    }
    session->IsKilled = true;
    // Reached on the failure paths too, since the build and report steps catch standard
    // exceptions; otherwise the session would stay in Processing and block those behind it.
    session->State = SessionState::Completed;
}

// Returns null and fills in the failure text when there is no converter or an exception is thrown;
// the routine then reports that text like a network error.
std::shared_ptr<engine::WebRequest> HttpManager::BuildRequest(const HttpSession& session, std::string& failure) {
    if (!DataConvertor) {
        failure = NO_CONVERTER_ERROR;
        return nullptr;
    }
    try {
        const std::shared_ptr<HttpSendPackage>& package = session.SendPackage;
        const std::string url = HTTP_HOST_IP + package->MessageAPI();
        // The body first: the converter may add headers that this very request must carry.
        std::optional<std::vector<std::uint8_t>> body =
            DataConvertor->ConvertSendNetDataToBytes(package, HTTPHeader ? &*HTTPHeader : nullptr);

        engine::HttpHeaders headers;
        if (HTTPHeader) {
            for (const auto& [name, value] : *HTTPHeader) {
                // Neither is logged: header values often carry tokens.
                if (!headers.Add(name, value))
                    Log::Warning("HttpManager: a request header was left out: its name or value is not valid HTTP");
            }
        }
        // A content type among the shared headers takes precedence; the binary one is just the
        // default.
        if (!headers.Has("Content-Type")) headers.Add("Content-Type", "application/octet-stream");
        // A converter that returns no body leads to a post with empty content.
        std::string bytes = body ? std::string(body->begin(), body->end()) : std::string();
        auto request = engine::WebRequest::Post(url, std::move(bytes), headers);
        // A negative setting is raised to zero.
        request->timeout = std::max(0, RequestTimeout);
        return request;
    } catch (const std::exception& e) {
        failure = std::string("HttpManager could not build the request: ") + e.what();
        return nullptr;
    }
}

void HttpManager::ReportFailure(const std::shared_ptr<HttpSession>& session, const std::string& error) {
    // A throwing hook or delegate is logged; the session completes all the same, so the queue goes on.
    try {
        // The global hook comes first, and its BREAK keeps the error from the session's own
        // handler.
        if (HttpResponser && HttpResponser->OnNotifyResponseFailed(error, session->SendPackage) ==
                                 HttpResponseResult::BREAK)
            return;
        if (session->OnResponseFailed) session->OnResponseFailed(error);
    } catch (const std::exception& e) {
        Log::Exception(std::string("HttpManager: a failure handler of ") + session->SendPackage->MessageAPI() +
                       " threw: " + e.what());
    }
}

void HttpManager::ReportSuccess(const std::shared_ptr<HttpSession>& session, const engine::WebRequest& request) {
    const std::shared_ptr<HttpSendPackage>& package = session->SendPackage;
    try {
        if (!DataConvertor) {
            ReportFailure(session, NO_CONVERTER_ERROR);
            return;
        }
        // The reply package is filled before any hook or handler runs, so both see the converted
        // data. If conversion throws, the session is reported as failed although the transfer
        // succeeded.
        DataConvertor->FillRevNetData(package->RelevantRevPackage(), request.downloadHandler.Text(),
                                      request.GetResponseHeaders());
    } catch (const std::exception& e) {
        ReportFailure(session, std::string("HttpManager could not read the answer: ") + e.what());
        return;
    }
    // A separate try block: an exception from a success handler is logged and does not also
    // trigger the failure handler.
    try {
        if (HttpResponser && HttpResponser->OnNotifyResponseSucceed(session) == HttpResponseResult::BREAK) return;
        if (session->OnResponseSuccessed) session->OnResponseSuccessed(package->RelevantRevPackage());
    } catch (const std::exception& e) {
        Log::Exception(std::string("HttpManager: a success handler of ") + package->MessageAPI() +
                       " threw: " + e.what());
    }
}
