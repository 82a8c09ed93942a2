/*
 * Sends a web request and keeps the calling thread in a loop that lets the request driver work in
 * short waits, until the request is done or a steady-clock deadline passes and it is aborted.
 */
#include "core/bridge/ZNUtilsFetch.h"

#include <algorithm>

#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestDriver.h"

std::optional<std::string> ZNUtilsFetch::Now(const std::string& url, std::chrono::milliseconds limit,
                                             std::string* error) {
    using Clock = std::chrono::steady_clock;
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
    request->SendWebRequest();
    const Clock::time_point deadline = Clock::now() + limit;
    engine::WebRequestDriver& driver = engine::WebRequestDriver::Instance();
    while (!request->isDone) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            request->Abort();
            if (error) *error = "no answer within " + std::to_string(limit.count()) + " ms";
            return std::nullopt;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // The time left is cut to whole milliseconds, so 0.4 ms becomes 0; the lower bound turns
        // that into a real wait instead of a busy loop. The upper bound brings the loop back to
        // its deadline test.
        driver.Wait(std::clamp(left, std::chrono::milliseconds(1), std::chrono::milliseconds(50)));
    }
    if (request->result != engine::WebRequestResult::Success) {
        if (error) {
            *error = request->error.empty() ? "the request failed" : request->error;
            if (request->responseCode != 0) *error += " (HTTP " + std::to_string(request->responseCode) + ")";
        }
        return std::nullopt;
    }
    return request->downloadHandler.Text();
}
