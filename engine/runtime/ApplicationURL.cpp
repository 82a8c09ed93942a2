/*
 * Logs each address and appends it to a list kept as a service of the current runtime; without a
 * runtime it is only logged.
 */
#include "engine/runtime/ApplicationURL.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {
struct OpenedURLs {
    std::vector<std::string> urls;
};
} // namespace

void ApplicationURL::OpenURL(const std::string& url) {
    Log::Info("OpenURL: " + url);
    if (Runtime* rt = Runtime::Current()) rt->Service<OpenedURLs>().urls.push_back(url);
}

std::vector<std::string> ApplicationURL::openedURLs() {
    Runtime* rt = Runtime::Current();
    // FindService does not create the list, so reading before the first OpenURL gives an empty
    // result.
    OpenedURLs* opened = rt ? rt->FindService<OpenedURLs>() : nullptr;
    return opened ? opened->urls : std::vector<std::string>();
}

} // namespace engine
