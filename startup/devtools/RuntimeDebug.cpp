/*
 * Recognises a sequence of presses and flips a switch when it is complete. CreateRuntimeCommand
 * sets up the object, Start fixes the press tolerance, and Update takes at most one press per
 * frame, measures its distance to the expected reference point and moves currentInx on or back to
 * 0. Completion is handled near the top of the next Update, before that frame's press is looked
 * at.
 */
#include "startup/devtools/RuntimeDebug.h"

#include <optional>

#include "engine/input/Input.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/SceneObject.h"

namespace {

// Where the primary pointer (the first finger or the main mouse button) went down this frame, if it did.
std::optional<engine::Vector2> PrimaryPress() {
    // The mouse is asked first, so a frame with both a click and a new touch yields one press.
    if (engine::Input::GetMouseButtonDown(0)) {
        const engine::Vector3 p = engine::Input::mousePosition();
        return engine::Vector2(p.x, p.y);
    }
    if (engine::Input::touchCount() > 0) {
        const engine::Touch first = engine::Input::GetTouch(0);
        if (first.phase == engine::TouchPhase::Began) return first.position;
    }
    return std::nullopt;
}

} // namespace

void RuntimeDebug::CreateRuntimeCommand(const std::string& switchName, std::vector<CommandPosEnum> sequence,
                                        StateCallback onStateChanged) {
    auto* command = engine::SceneObject::Create(switchName)->AddComponent<RuntimeDebug>();
    command->CommandPositions = std::move(sequence);
    command->SetOnEnableStateChangedCallback(std::move(onStateChanged));
}

void RuntimeDebug::SetOnEnableStateChangedCallback(StateCallback callback) {
    if (callback) OnEnableStateChanged.Add(std::move(callback));
}

engine::Vector2 RuntimeDebug::ReferencePoint(CommandPosEnum position, float width, float height) {
    switch (position) {
    case CommandPosEnum::LeftTop: return {0, height};
    case CommandPosEnum::Top: return {width / 2, height};
    case CommandPosEnum::RightTop: return {width, height};
    case CommandPosEnum::Right: return {width, height / 2};
    case CommandPosEnum::RightBottom: return {width, 0};
    case CommandPosEnum::Bottom: return {width / 2, 0};
    case CommandPosEnum::LeftBottom: return {0, 0};
    case CommandPosEnum::Left: return {0, height / 2};
    }
    return {0, 0};
}

const char* RuntimeDebug::PositionName(CommandPosEnum position) {
    switch (position) {
    case CommandPosEnum::LeftTop: return "LeftTop";
    case CommandPosEnum::Top: return "Top";
    case CommandPosEnum::RightTop: return "RightTop";
    case CommandPosEnum::Right: return "Right";
    case CommandPosEnum::RightBottom: return "RightBottom";
    case CommandPosEnum::Bottom: return "Bottom";
    case CommandPosEnum::LeftBottom: return "LeftBottom";
    case CommandPosEnum::Left: return "Left";
    }
    return "";
}

void RuntimeDebug::Start() {
    engine::SceneObject::DontDestroyOnLoad(gameObject());
    // Measured once: at width 1920 and ratio 0.1 the tolerance is 192 pixels. It keeps that value
    // if the screen size changes, while Update takes the reference points from the current size.
    areaInPixel = static_cast<int>(areaRatio * static_cast<float>(engine::Screen::width()));
}

void RuntimeDebug::Update() {
    // Without this return an empty sequence would count as complete on every frame, since 0 >= 0,
    // and flip the state each time.
    if (CommandPositions.empty()) return;
    const std::string& name = gameObject()->name;
    // currentInx equals the size after the last press, so it must go back to 0 before it serves as
    // an index below.
    if (currentInx >= static_cast<int>(CommandPositions.size())) {
        currentInx = 0;
        IsSomethingEnabled = !IsSomethingEnabled;
        OnEnableStateChanged.Invoke(IsSomethingEnabled);
        engine::Log::Warning("Succeed: " + name + "enabled " + (IsSomethingEnabled ? "True" : "False"));
    }
    const std::optional<engine::Vector2> press = PrimaryPress();
    if (!press) return;
    const CommandPosEnum expected = CommandPositions[static_cast<std::size_t>(currentInx)];
    const engine::Vector2 target = ReferencePoint(expected, static_cast<float>(engine::Screen::width()),
                                                  static_cast<float>(engine::Screen::height()));
    const double dx = static_cast<double>(press->x) - target.x;
    const double dy = static_cast<double>(press->y) - target.y;
    const double reach = areaInPixel;
    // Compares squares, so no root is needed. On 1920 x 1080 a press at (100, 1000) against
    // LeftTop (0, 1080) gives 10000 + 6400 = 16400, within 192 squared = 36864, and passes.
    if (dx * dx + dy * dy <= reach * reach) {
        engine::Log::Info("Passed: " + name + "     " + PositionName(expected) + "    <----" + std::to_string(currentInx));
        ++currentInx;
    } else {
        currentInx = 0;
    }
}
