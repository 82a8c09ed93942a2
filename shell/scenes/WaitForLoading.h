#pragma once
// What the scene loader answers: a wait that a routine (compiled or Lua) yields on until the new scene is
// active, with the load's progress and two callbacks the caller sets after LoadScene returns. It keeps a
// routine waiting while isLoading is true; as a finishing operation it is done once the switch has ended.
#include <functional>
#include <memory>

#include "engine/lua/BindFwd.h"
#include "engine/runtime/AsyncOperation.h"

class WaitForLoading : public engine::AsyncOperation, public std::enable_shared_from_this<WaitForLoading> {
public:
    using Callback = std::function<void(std::shared_ptr<WaitForLoading>)>;

    // True from the start of the switch until the new scene is active (or the switch ended without one).
    bool isLoading = false;
    // 0 at the start, then the load's progress, 1 once the new scene is active.
    float progress = 0.0f;
    // Called once per frame while the load runs, from the first frame after the old scene's unload.
    Callback onProgress;
    // Called once when the new scene is loaded and active; never for a switch that found no scene.
    Callback onCompleted;

    bool keepWaiting() const { return isLoading; }

    // Ends the switch: the routines waiting on it go on. With completed, progress becomes 1 and onCompleted runs.
    void Finish(bool completed);
    void ReportProgress(float value);

    static void Bind(engine::lua::ClassBuilder<WaitForLoading>& c);
};
