/*
 * Signs report bodies and fetches the pictures of promoted apps. The image routine is a coroutine
 * that waits for one download to end before it starts the next.
 */
#include "shell/promotion/Requests.h"

#include <algorithm>
#include <cctype>

#include "core/bridge/ZNUtils.h"
#include "shell/promotion/MoreGameListModels.h"
#include "shell/promotion/PromoteManager.h"

namespace MoreGame {

std::string Requests::GetSignValue(const std::string& appKey, const std::string& body) {
    // The key goes after the body: body "{}" with key "k" hashes the text "{}k".
    std::string sign = ZNUtils::Md5(body + appKey);
    // Taking unsigned char keeps tolower defined for bytes above 127.
    std::transform(sign.begin(), sign.end(), sign.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return sign;
}

void Requests::LogSign(const std::string& sign, const std::string& body) {
    PromoteManager::Log("KEY: " + sign + "  <-  " + body);
}

// The items are taken by value so that the coroutine's frame still owns them when it resumes after
// a download; the address pointers below point into that copy.
engine::Routine Requests::RequestAppImages(std::vector<MoreGameBaseItem> items,
                                           std::function<void(CommonRequests::TexturePtr, std::string)> callback) {
    // Tested once, before the first download; when it fails, the callback is not run at all.
    if (!CommonRequests::IsReachable()) {
        PromoteManager::LogError(CommonRequests::NOT_REACHABLE);
        co_return;
    }
    for (const MoreGameBaseItem& item : items) {
        for (const std::string* address : {&item.icon, &item.banPic}) {
            if (address->empty()) continue;
            engine::Routine download = CommonRequests::RequestImage(*address, callback);
            co_await std::move(download);
        }
    }
}

} // namespace MoreGame
