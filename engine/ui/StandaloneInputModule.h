#pragma once
// The standard pointer input module: touches when fingers are down, else the mouse (when the device has
// one); Return submits to and Escape cancels the selected object.
//
// For a press and release on one object the notifications are: pointer down, initialize potential drag,
// then pointer up and click. When the pointer travels pixelDragThreshold pixels while pressed: begin drag
// and drag (each move), then pointer up, drop (on the object under the pointer) and end drag, and no click.
// Releasing a finger also sends exit to everything it was over.
#include "engine/ui/PointerInputModule.h"

namespace engine {

class StandaloneInputModule : public PointerInputModule {
public:
    // Stay active even without input.
    bool forceModuleActive = false;
    // Two presses on the same object within this time count up clickCount.
    float doubleClickTime = 0.3f;

    void Process() override;
    bool ShouldActivateModule() const override;
    void ActivateModule() override;
    void DeactivateModule() override;
    void UpdateModule() override;

    template <class V>
    void VisitFields(V& v) {
        v("forceModuleActive", forceModuleActive);
        v("doubleClickTime", doubleClickTime);
    }

protected:
    bool ProcessTouchEvents();
    void ProcessTouchPress(PointerEventData& pointerEvent, bool pressed, bool released);
    void ProcessMouseEvent(int id = 0);
    void ProcessMousePress(MouseButtonEventData& data);
    void ReleaseMouse(PointerEventData& pointerEvent, SceneObject* currentOverGo);
    bool SendUpdateEventToSelectedObject();
    bool SendSubmitEventToSelectedObject();

private:
    // The press half shared by touch and mouse.
    void Press(PointerEventData& pointerEvent, SceneObject* currentOverGo);
    // The release half shared by touch and mouse: up, click and drop, then the end of the drag, for a pointer
    // lifted over `over` (read again after each handler, as one may destroy it).
    void Release(PointerEventData& pointerEvent, const Ref<SceneObject>& over);
    Vector2 m_lastMousePosition;
    Vector2 m_mousePosition;
};

} // namespace engine
