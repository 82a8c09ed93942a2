#pragma once
// The system's small HTTP client for JSON services and pictures, over the engine's web requests. Each
// request is a routine that its caller starts on a component of its own:
//
//   owner->StartRoutine(CommonRequests::RequestInfo<JSONObject>(url, body, "sign", signature,
//       [](std::shared_ptr<engine::WebRequest> request, JSONObject answer) { ... }));
//
// Requests never raise to their callers: an unreachable network, an HTTP or network failure, an empty answer
// and a parse error or an error inside the callback are logged, and the callback does not come.
//
// The answer type T: JSONObject (or std::shared_ptr<JSONObject>) is read by the lenient JSON reader; any
// other type (or shared pointer to one) is a record read by the field serialiser, its public fields matched
// by name to the JSON keys.
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "core/services/JSONObject.h"
#include "core/services/TypeName.h"
#include "engine/assets/Texture2D.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestDriver.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Log.h"
#include "engine/serial/FieldSerializer.h"

// How an answer text becomes a T; raises with a clear message when it cannot.
template <class T>
struct CommonRequestsAnswer {
    static T Parse(const std::string& text) {
        T record{};
        ReadRecord(text, record);
        return record;
    }
    template <class R>
    static void ReadRecord(const std::string& text, R& record) {
        std::string error;
        std::optional<engine::Json> json = engine::serial::ParseText(text, &error);
        if (!json) throw std::runtime_error("The answer is not JSON: " + error);
        if (!json->is_object()) throw std::runtime_error("JSON must represent an object type.");
        engine::serial::FromJson(*json, record);
    }
};
template <class R>
struct CommonRequestsAnswer<std::shared_ptr<R>> {
    static std::shared_ptr<R> Parse(const std::string& text) {
        auto record = std::make_shared<R>();
        CommonRequestsAnswer<R>::ReadRecord(text, *record);
        return record;
    }
};
template <>
struct CommonRequestsAnswer<JSONObject> {
    static JSONObject Parse(const std::string& text) { return JSONObject(text); }
};
template <>
struct CommonRequestsAnswer<std::shared_ptr<JSONObject>> {
    static std::shared_ptr<JSONObject> Parse(const std::string& text) { return std::make_shared<JSONObject>(text); }
};

class CommonRequests {
public:
    using RequestPtr = std::shared_ptr<engine::WebRequest>;
    using TexturePtr = std::shared_ptr<engine::Texture2D>;

    static constexpr int TIMEOUT_SECONDS = 5;
    static constexpr int REDIRECT_LIMIT = 1;
    // Pictures this wide or narrower are dropped.
    static constexpr int MIN_PICTURE_WIDTH = 64;
    static constexpr const char* CONTENT_TYPE = "application/json;charset=utf-8";
    static constexpr const char* NOT_REACHABLE = "Internet not reachable!";

    // The JSON POST: the body as UTF-8 with "Content-Type" CONTENT_TYPE and, when signatureValue is not empty,
    // the header signatureHeader with that value; 5 s time-out, at most one redirect. An empty answer calls
    // nothing and logs nothing.
    template <class T>
    static engine::Routine RequestInfo(std::string url, std::string data, std::string signatureHeader,
                                       std::string signatureValue, std::function<void(RequestPtr, T)> callback) {
        if (!IsReachable()) {
            engine::Log::Error(NOT_REACHABLE);
            co_return;
        }
        RequestPtr request = engine::WebRequest::Post(url, data, CONTENT_TYPE);
        request->timeout = TIMEOUT_SECONDS;
        request->redirectLimit = REDIRECT_LIMIT;
        if (!signatureValue.empty()) request->SetRequestHeader(signatureHeader, signatureValue);
        request->SendWebRequest();
        co_await request;
        if (Failed(*request)) {
            engine::Log::Error(FailureLine(*request));
            co_return;
        }
        const std::string& text = request->downloadHandler.Text();
        if (text.empty()) co_return;
        try {
            T answer = CommonRequestsAnswer<T>::Parse(text);
            if (callback) callback(request, std::move(answer));
        } catch (const std::exception& e) {
            engine::Log::Error(url + "\n-> " + e.what() + "\n" + ErrorOrigin(e) + "\n\n" + text);
        }
    }

    // The JSON GET: 5 s time-out, the engine's own redirect limit. Failures are logged as warnings, an empty
    // answer as an error.
    template <class T>
    static engine::Routine RequestInfo(std::string url, std::function<void(T)> callback) {
        if (!IsReachable()) {
            engine::Log::Error(NOT_REACHABLE);
            co_return;
        }
        RequestPtr request = engine::WebRequest::Get(url);
        request->timeout = TIMEOUT_SECONDS;
        request->SendWebRequest();
        co_await request;
        if (Failed(*request)) {
            engine::Log::Warning(FailureLine(*request));
            co_return;
        }
        const std::string& text = request->downloadHandler.Text();
        if (text.empty()) {
            engine::Log::Error(EmptyAnswerLine(url, text));
            co_return;
        }
        try {
            T answer = CommonRequestsAnswer<T>::Parse(text);
            if (callback) callback(std::move(answer));
        } catch (const std::exception& e) {
            engine::Log::Error(ErrorText(e));
        }
    }

    // The blocking POST: no signature, the engine's redirect limit; the calling thread drives the request until
    // it is done, at most the time-out (and a short grace) long. Only records are read here.
    template <class T>
    static void SyncRequestInfo(std::string url, std::string data, std::function<void(T)> callback) {
        if (!IsReachable()) {
            engine::Log::Error(NOT_REACHABLE);
            return;
        }
        RequestPtr request = engine::WebRequest::Post(url, data, CONTENT_TYPE);
        request->timeout = TIMEOUT_SECONDS;
        request->SendWebRequest();
        WaitUntilDone(*request);
        if (Failed(*request)) {
            engine::Log::Error(FailureLine(*request));
            return;
        }
        const std::string& text = request->downloadHandler.Text();
        if (text.empty()) {
            engine::Log::Error(EmptyAnswerLine(url, text));
            return;
        }
        try {
            T answer = CommonRequestsAnswer<T>::Parse(text);
            engine::Log::Info(url + "  \n" + data + "\n->\n" + text);
            if (callback) callback(std::move(answer));
        } catch (const std::exception& e) {
            engine::Log::Error(ErrorText(e));
        }
    }

    // Downloads a picture (5 s time-out, one redirect) and hands it with its address to the callback only when it
    // is wider than MIN_PICTURE_WIDTH. Ends one frame after the outcome is handled.
    static engine::Routine RequestImage(std::string url, std::function<void(TexturePtr, std::string)> callback);

    // Lets picture requests decode PNG and JPEG into textures; once per process.
    static void InstallTextureDecoder();

    static bool IsReachable();
    // A finished request failed with an HTTP error status, a network error or a picture that did not decode.
    static bool Failed(const engine::WebRequest& request) {
        return request.result != engine::WebRequestResult::Success;
    }
    // address + "  \n< " + status + "  <- MOREGAME: " + error + " " + answer text
    static std::string FailureLine(const engine::WebRequest& request);
    static std::string EmptyAnswerLine(const std::string& url, const std::string& text) {
        return url + "  <- MOREGAME: response->" + text;
    }
    // What a caught error says of itself: its kind and message.
    static std::string ErrorText(const std::exception& e) { return ErrorOrigin(e) + ": " + e.what(); }

private:
    static std::string ErrorOrigin(const std::exception& e) { return core::SimpleTypeName(typeid(e)); }
    static void WaitUntilDone(engine::WebRequest& request);
};
