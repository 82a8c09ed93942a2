#pragma once
// The user's permission to use the camera (or microphone). A request is answered at the start of the next
// frame with the answer set for the runtime, granted unless a test or the runner says otherwise; once
// granted, the permission holds for the rest of the run.
#include <memory>

#include "engine/runtime/AsyncOperation.h"

namespace engine {

enum class UserAuthorization { WebCam = 1, Microphone = 2 };

class WebCamAuthorization {
public:
    static std::shared_ptr<AsyncOperation> RequestUserAuthorization(UserAuthorization mode);
    static bool HasUserAuthorization(UserAuthorization mode);
    // What the user answers to the requests that follow.
    static void SetAnswer(UserAuthorization mode, bool granted);
    // Nothing granted yet, every answer granted.
    static void Reset();
};

} // namespace engine
