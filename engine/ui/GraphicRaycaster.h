#pragma once
// Finds the graphics of a canvas under a pointer: raycast targets that are drawn (not culled), contain the
// point (raycast padding applied) and pass every raycast filter above them (masks, canvas groups, alpha
// tests). A root canvas without this component is still hit-tested the same way by the event system.
#include <vector>

#include "engine/ui/BaseRaycaster.h"

namespace engine {

class Canvas;

class GraphicRaycaster : public BaseRaycaster {
public:
    enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };

    // Graphics turned away from the viewer are not hit.
    bool ignoreReversedGraphics = true;
    // Colliders in front of the canvas that would block hits; physics raycasts come with the physics engine.
    BlockingObjects blockingObjects = BlockingObjects::None;

    Canvas* canvas() const;
    Component* eventCamera() const override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;

    // The hit test itself, for a canvas with or without a raycaster component.
    static void RaycastCanvas(Canvas* canvas, const PointerEventData& eventData, std::vector<RaycastResult>& results,
                              bool ignoreReversedGraphics, BaseRaycaster* module);

    template <class V>
    void VisitFields(V& v) {
        v("ignoreReversedGraphics", ignoreReversedGraphics);
        v("blockingObjects", blockingObjects);
    }
};

} // namespace engine
