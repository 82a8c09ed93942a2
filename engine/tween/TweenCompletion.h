#pragma once
// The operation a routine awaits for a tween: done once the tween completes or is killed.
#include "engine/runtime/AsyncOperation.h"

namespace engine {

class TweenCompletion : public AsyncOperation {
public:
    void Finish() { Complete(); }
};

} // namespace engine
