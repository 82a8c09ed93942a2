/*
 * Holds the shared, non-template part of the HTTP client: the reachability test, the failure log
 * line, the blocking wait and the picture download. The request templates in the header use the
 * first three around their own sending and parsing. RequestImage runs its whole path here: check,
 * send, suspend until the request ends, then log or deliver.
 */
#include "core/services/CommonRequests.h"

#include <mutex>

#include "engine/net/Network.h"

// Runs before each picture request, here and in ImageDownloader::Fetch; the once flag turns
// repeats into no-ops, even from several threads.
void CommonRequests::InstallTextureDecoder() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        engine::WebRequest::SetTextureDecoder([](const std::string& bytes) -> std::shared_ptr<engine::Object> {
            auto texture = std::make_shared<engine::Texture2D>();
            if (!texture->LoadImage(bytes)) return nullptr;
            return texture;
        });
    });
}

bool CommonRequests::IsReachable() {
    return engine::Network::Reachability() != engine::NetworkReachability::NotReachable;
}

std::string CommonRequests::FailureLine(const engine::WebRequest& request) {
    return request.url + "  \n< " + std::to_string(request.responseCode) + "  <- MOREGAME: " + request.error + " " +
           request.downloadHandler.Text();
}

void CommonRequests::WaitUntilDone(engine::WebRequest& request) {
    // curl ends the request at its time-out; the grace only guards against a transfer that never reports.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(TIMEOUT_SECONDS + 2);
    // With TIMEOUT_SECONDS at 5 the deadline is 7 s after entry, tested between waits of 20 ms.
    while (!request.isDone) {
        if (std::chrono::steady_clock::now() >= deadline) {
            request.Abort();
            break;
        }
        engine::WebRequestDriver::Instance().Wait(std::chrono::milliseconds(20));
    }
}

engine::Routine CommonRequests::RequestImage(std::string url, std::function<void(TexturePtr, std::string)> callback) {
    if (!IsReachable()) {
        engine::Log::Error(NOT_REACHABLE);
        co_return;
    }
    if (url.empty()) {
        engine::Log::Warning("You are request a null/empty url of image!");
        co_return;
    }
    InstallTextureDecoder();
    RequestPtr request = engine::WebRequest::GetTexture(url);
    request->timeout = TIMEOUT_SECONDS;
    request->redirectLimit = REDIRECT_LIMIT;
    request->SendWebRequest();
    co_await request;
    // Tested before Failed, which is also true for this result and would log it as a warning.
    if (request->result == engine::WebRequestResult::DataProcessingError) {
        engine::Log::Error(url + "\n-> " + request->error);
    } else if (Failed(*request)) {
        engine::Log::Warning(FailureLine(*request));
    } else {
        try {
            TexturePtr picture = std::dynamic_pointer_cast<engine::Texture2D>(request->Texture());
            // The limit is strict: a width of 64 is dropped without a log line, 65 is delivered.
            if (picture && picture->width() > MIN_PICTURE_WIDTH && callback) callback(picture, url);
        } catch (const std::exception& e) {
            engine::Log::Error(ErrorText(e));
        }
    }
    request.reset();
    co_await engine::NextFrame{};
}
