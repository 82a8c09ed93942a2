#pragma once
// A queue of HTTP POSTs sent strictly one at a time, in order of posting, on the main thread: a data converter
// builds each body and reads each answer, an optional responder may veto posts and results. The component is
// made on the first POST and kept across scene loads; the queue and its settings are process-wide.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/net/HttpSendPackage.h"
#include "core/net/HttpSession.h"
#include "core/net/IHttpDataConvertor.h"
#include "core/net/IHttpResponser.h"
#include "engine/net/WebRequest.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class HttpManager : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "_tavro_http_request";
    static constexpr const char* NO_CONVERTER_LOG = "请在HttpManager中配置一个数据转化器";
    // What a session without a converter fails with.
    static constexpr const char* NO_CONVERTER_ERROR = "HttpManager has no data converter to build the request";
    static constexpr int DEFAULT_REQUEST_TIMEOUT = 30;

    // Sent with every request and handed to the converter, which may add to it; none by default.
    static std::optional<IHttpDataConvertor::HeaderMap> HTTPHeader;
    // The request address is this followed directly by the package's MessageAPI.
    static std::string HTTP_HOST_IP;
    static std::shared_ptr<IHttpDataConvertor> DataConvertor;
    static std::shared_ptr<IHttpResponser> HttpResponser;
    static engine::Ref<HttpManager> HttpManagerInstance;
    static std::vector<std::shared_ptr<HttpSession>> HttpSessions;
    // Seconds a request may take before it fails, so that a silent server cannot hold the queue for ever;
    // 0 waits without limit.
    static int RequestTimeout;

    // Makes the component when there is none, then Post.
    static void POST(const std::shared_ptr<HttpSendPackage>& package, HttpSession::SuccessHandler onSuccess,
                     HttpSession::FailureHandler onFailure);
    // Queues a session unless the responder's OnNotifyBeforePost answers BREAK.
    static void Post(const std::shared_ptr<HttpSendPackage>& package, HttpSession::SuccessHandler onSuccess,
                     HttpSession::FailureHandler onFailure);
    // Marks every queued session whose package's MessageAPI equals the text, the one in flight included.
    static void KillSession(const std::string& messageApi);
    static void KillAllSession();

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::Routine RequestRoutine(std::shared_ptr<HttpSession> session);
    // The request for the session, or none with the reason in failure.
    static std::shared_ptr<engine::WebRequest> BuildRequest(const HttpSession& session, std::string& failure);
    static void ReportFailure(const std::shared_ptr<HttpSession>& session, const std::string& error);
    static void ReportSuccess(const std::shared_ptr<HttpSession>& session, const engine::WebRequest& request);

    std::shared_ptr<engine::WebRequest> m_request;
};
