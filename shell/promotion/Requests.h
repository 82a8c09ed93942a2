#pragma once
// The promotion client's posts: a JSON body over the core's JSON POST, signed with the "sign" header when a
// key is given (only reports are). The key is the app's package id.
#include <functional>
#include <memory>
#include <string>

#include "core/services/CommonRequests.h"
#include "core/services/JSONObject.h"
#include "engine/routine/Routine.h"

namespace MoreGame {

struct MoreGameBaseItem;

class Requests {
public:
    using RequestPtr = CommonRequests::RequestPtr;

    // Lower-case hex MD5 of body + key, the text made 7-bit ASCII first (other characters become "?").
    static std::string GetSignValue(const std::string& appKey, const std::string& body);

    // The answer read into T by the field serialiser.
    template <class T>
    static engine::Routine RequestInfo(std::string url, std::string data, std::function<void(RequestPtr, T)> callback,
                                       std::string appKey = {}) {
        std::string header, sign;
        if (!appKey.empty()) {
            sign = GetSignValue(appKey, data);
            LogSign(sign, data);
            header = SIGN_HEADER;
        }
        engine::Routine post = CommonRequests::RequestInfo<T>(std::move(url), std::move(data), std::move(header),
                                                              std::move(sign), std::move(callback));
        co_await std::move(post);
    }
    // The answer read as a JSON object.
    static engine::Routine RequestInfo(std::string url, std::string data,
                                       std::function<void(RequestPtr, JSONObject)> callback, std::string appKey = {}) {
        return RequestInfo<JSONObject>(std::move(url), std::move(data), std::move(callback), std::move(appKey));
    }

    // Downloads each item's icon, then its banner, one after the other.
    static engine::Routine RequestAppImages(std::vector<MoreGameBaseItem> items,
                                            std::function<void(CommonRequests::TexturePtr, std::string)> callback);

    static constexpr const char* SIGN_HEADER = "sign";

private:
    static void LogSign(const std::string& sign, const std::string& body);
};

} // namespace MoreGame
