#include "engine/net/CurlGlobal.h"

#include <curl/curl.h>

#include <mutex>

namespace engine {

void CurlGlobal::EnsureInitialised() {
    static std::once_flag once;
    // Never cleaned up: handles of static clients may still be closing while the process exits.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace engine
