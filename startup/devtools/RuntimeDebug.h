#pragma once
// A hidden developer switch: pressing points at the screen's edges in a fixed order flips its state, and the
// subscribed callbacks are told the new state. Each switch lives on an invisible object of its own that
// survives scene loads; the state starts off and is never stored.
//
// The toggle happens on the frame after the last press of the sequence, so a press in that frame is already
// compared with the first position. A press off the expected point sends the sequence back to its start
// without counting as its first press.
#include <functional>
#include <string>
#include <vector>

#include "core/config/CommandPosEnum.h"
#include "engine/math/Vector2.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"

class RuntimeDebug : public engine::Component {
public:
    using CommandPosEnum = ::CommandPosEnum;
    using StateCallback = std::function<void(bool)>;

    // Press tolerance as a share of the screen width.
    float areaRatio = 0.1f;
    std::vector<CommandPosEnum> CommandPositions;
    engine::Event<bool> OnEnableStateChanged;
    // areaRatio x screen width, truncated; set when the component starts, 0 before.
    int areaInPixel = 0;
    // Index of the next expected position.
    int currentInx = 0;
    bool IsSomethingEnabled = false;

    // Creates an object named after the switch carrying a RuntimeDebug with this sequence, and subscribes the
    // callback (an empty one is not subscribed).
    static void CreateRuntimeCommand(const std::string& switchName, std::vector<CommandPosEnum> sequence,
                                     StateCallback onStateChanged);
    void SetOnEnableStateChangedCallback(StateCallback callback);

    // The reference point of a position on a screen of this size (pixels, origin at the lower left).
    static engine::Vector2 ReferencePoint(CommandPosEnum position, float width, float height);
    static const char* PositionName(CommandPosEnum position);

    void Start() override;
    void Update() override;
};
