#pragma once
// A named state of a LiteSM with enter, update and exit callbacks. The machine sets Name and Performer when
// the state is added; TickTime and LoopTimes count from the state's last entry. A state class may override
// the three notifications.
#include <string>

#include "core/services/ED_1Param.h"

class LiteSM;

class LiteState {
public:
    static constexpr const char* NONE = "None";

    virtual ~LiteState() = default;

    std::string Name = NONE;
    std::string LastState = NONE;
    float TickTime = 0;
    int LoopTimes = 0;
    LiteSM* Performer = nullptr;
    ED_1Param<LiteState*> OnUpdate;
    ED_1Param<LiteState*> OnEnter;
    ED_1Param<LiteState*> OnExit;

    virtual void OnNotifyUpdate() {
        LoopTimes += 1;
        OnUpdate.Invoke(this);
    }
    virtual void OnNotifyEnter() {
        LoopTimes = 0;
        OnEnter.Invoke(this);
    }
    virtual void OnNotifyExit() { OnExit.Invoke(this); }
};
