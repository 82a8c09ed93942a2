/*
 * Posts JSON bodies over HTTP from a single component held in the run state. Callers reach it
 * through Instance; DoPost builds the headers and starts a Post routine, which waits for the reply
 * and then runs one of the two callbacks. Nothing is stored here, so a caller that wants a failed
 * body kept has to do that in its failure callback.
 */
#include "analytics/kxstat/KXStatNetWork.h"

#include "analytics/AnalyticsSettings.h"
#include "core/services/RequestSign.h"
#include "engine/net/WebRequest.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/RunState.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace TAVROSTAT {

namespace {
struct PosterState {
    engine::Ref<KXStatNetWork> instance;
};
} // namespace

KXStatNetWork* KXStatNetWork::Instance() {
    PosterState& s = engine::RunState<PosterState>();
    // A null here means either no poster yet or one that is gone; both lead to a new object.
    if (KXStatNetWork* live = s.instance.Get()) return live;
    s.instance = engine::SceneObject::Create("_KXStatNetWork")->AddComponent<KXStatNetWork>();
    return s.instance.Get();
}

void KXStatNetWork::Init(engine::Transform* parent) {
    if (parent) gameObject()->SetParent(parent->gameObject(), false);
}

// Under the tracker it persists with it; only a poster at the scene root is marked itself.
void KXStatNetWork::Start() {
    if (!gameObject()->parent()) engine::SceneObject::DontDestroyOnLoad(gameObject());
}

engine::HttpHeaders KXStatNetWork::ToHeader(const std::string& json, const std::string& appKey) {
    engine::HttpHeaders headers;
    headers.Set("Content-Type", "application/json");
    // The signature covers exactly this text, so the body posted must be the same string, byte for
    // byte.
    if (auto sign = RequestSign::HeaderValue(json, appKey, TextEncoding::UTF8))
        headers.Set(RequestSign::HEADER_NAME, *sign);
    return headers;
}

void KXStatNetWork::DoPost(const std::string& url, const std::string& appKey, const std::string& json,
                           Callback onFailed, Callback onSucceeded) {
    StartRoutine(Post(url, ToHeader(json, appKey), json, std::move(onFailed), std::move(onSucceeded)));
}

// The parameters are taken by value because the routine outlives DoPost's arguments; references
// would dangle after the first wait.
engine::Routine KXStatNetWork::Post(std::string url, engine::HttpHeaders headers, std::string json,
                                    Callback onFailed, Callback onSucceeded) {
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Post(url, json, headers);
    request->timeout = AnalyticsSettings::Get().postTimeoutSeconds;
    request->SendWebRequest();
    co_await request;
    if (request->result != engine::WebRequestResult::Success) {
        if (engine::Application::isDebugBuild())
            engine::Log::Error("<color=#DC143C>KXStat-SEND-ERROR: " + request->error + " post url:" + url + "--" +
                               json + " </color>\n");
        // Either callback may be empty, and calling an empty std::function throws, hence the
        // tests.
        if (onFailed) onFailed();
    } else {
        engine::Log::Info("QV request successed");
        if (onSucceeded) onSucceeded();
    }
}

} // namespace TAVROSTAT
