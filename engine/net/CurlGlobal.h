#pragma once
// libcurl's process-wide set-up, done once before the first handle of any client.
namespace engine {

class CurlGlobal {
public:
    // Safe to call from any thread, any number of times.
    static void EnsureInitialised();
};

} // namespace engine
