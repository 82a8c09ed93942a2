#pragma once
// The late-frame correction of every enabled rotation limit of a runtime: one LateUpdate hook that runs after
// every component's LateUpdate (animation, inverse kinematics and spring bones are done by then) and before the
// interface pass and rendering. Limits apply in the order they were enabled.
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class Runtime;
}
class RotationLimit;

class RotationLimitLatePass {
public:
    RotationLimitLatePass() = default;
    ~RotationLimitLatePass();
    RotationLimitLatePass(const RotationLimitLatePass&) = delete;
    RotationLimitLatePass& operator=(const RotationLimitLatePass&) = delete;

    // The pass of the current runtime, made (and hooked into the frame) on first use; null without a runtime.
    static RotationLimitLatePass* Current();
    // The pass when one was made; never makes one.
    static RotationLimitLatePass* Existing();

    void Add(RotationLimit* limit);
    void Remove(RotationLimit* limit);
    void Run();

private:
    void Attach(engine::Runtime& runtime);

    engine::Runtime* m_runtime = nullptr;
    int m_hookId = 0;
    std::vector<engine::Ref<RotationLimit>> m_limits;
};
