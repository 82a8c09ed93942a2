#pragma once
// The pointer bookkeeping shared by pointer-driven input modules: one record per finger or mouse button,
// hit testing, hover (enter/exit) and dragging.
#include <map>
#include <memory>

#include "engine/input/Touch.h"
#include "engine/ui/BaseInputModule.h"

namespace engine {

class PointerInputModule : public BaseInputModule {
public:
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;
    static constexpr int kFakeTouchesId = -4;

    // A mouse button's record and what it did this frame.
    struct MouseButtonEventData {
        PointerEventData::FramePressState buttonState = PointerEventData::FramePressState::NotChanged;
        PointerEventData* buttonData = nullptr;
        bool PressedThisFrame() const {
            return buttonState == PointerEventData::FramePressState::Pressed ||
                   buttonState == PointerEventData::FramePressState::PressedAndReleased;
        }
        bool ReleasedThisFrame() const {
            return buttonState == PointerEventData::FramePressState::Released ||
                   buttonState == PointerEventData::FramePressState::PressedAndReleased;
        }
    };
    struct MouseState {
        MouseButtonEventData left, right, middle;
        bool AnyPressesThisFrame() const { return left.PressedThisFrame() || right.PressedThisFrame() || middle.PressedThisFrame(); }
        bool AnyReleasesThisFrame() const { return left.ReleasedThisFrame() || right.ReleasedThisFrame() || middle.ReleasedThisFrame(); }
    };

    bool IsPointerOverGameObject(int pointerId) const override;
    // The record of a pointer seen before, or none.
    PointerEventData* GetLastPointerEventData(int pointerId) const;

    static bool ShouldStartDrag(const Vector2& pressPos, const Vector2& currentPos, float threshold, bool useDragThreshold);

protected:
    // True when the record was made now.
    bool GetPointerData(int id, PointerEventData*& data, bool create);
    void RemovePointerData(PointerEventData* data);
    PointerEventData* GetTouchPointerEventData(const Touch& input, bool& pressed, bool& released);
    MouseState& GetMousePointerEventData(int id = 0);
    static void CopyFromTo(const PointerEventData& from, PointerEventData& to);
    static PointerEventData::FramePressState StateForMouseButton(int buttonId);

    virtual void ProcessMove(PointerEventData& pointerEvent);
    virtual void ProcessDrag(PointerEventData& pointerEvent);
    void ClearSelection();
    // A press elsewhere than on the selected object (or on something that cannot be selected) deselects it.
    void DeselectIfSelectionChanged(SceneObject* currentOverGo, BaseEventData& pointerEvent);

    std::map<int, std::unique_ptr<PointerEventData>> m_PointerData;

private:
    MouseState m_MouseState;
};

} // namespace engine
