/*
 * Holds the started routines as shared records, which the frame loop advances by calling Run with
 * one pass at a time. Runtime empties the list through Clear after its scene objects are
 * destroyed.
 */
#pragma once
// The running routines of one runtime and the passes that resume them.
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

namespace engine {

class Component;

struct RoutineState {
    std::coroutine_handle<Routine::promise_type> handle;
    Ref<Component> owner;
    Component* ownerRaw = nullptr;
    bool done = false;
    bool stopped = false;
    bool running = false;
    ~RoutineState();
};

class RoutineScheduler {
public:
    // The order here is not the order within a frame: AfterFixedStep comes first, once per fixed
    // step and so perhaps not at all, then AfterUpdate, then EndOfFrame.
    enum class Pass { AfterUpdate, AfterFixedStep, EndOfFrame };

    RoutineScheduler() = default;
    ~RoutineScheduler();

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* owner);
    void Run(Pass pass);
    void Clear();
    std::size_t Count() const { return m_routines.size(); }

private:
    bool IsSatisfied(RoutineState& s, Pass pass) const;
    void Resume(const std::shared_ptr<RoutineState>& s);
    void Finish(RoutineState& s);

    std::vector<std::shared_ptr<RoutineState>> m_routines;
    int m_fixedSteps = 0;
};

} // namespace engine
