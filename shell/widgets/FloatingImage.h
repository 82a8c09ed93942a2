#pragma once
// A draggable floating button: it follows the pointer while dragged and, once released, jumps (one frame
// later) to the nearest edge of its parent rectangle, calling that edge's callback. The drag deltas are screen
// pixels added to the anchored position as they are, unconverted, which fits a canvas at scale 1.
#include <functional>
#include <memory>

#include "engine/assets/Texture.h"
#include "engine/math/Vector2.h"
#include "engine/routine/Routine.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace TAVRO::MODULE {

class FloatingImage : public engine::Image,
                      public engine::IDragHandler,
                      public engine::IBeginDragHandler,
                      public engine::IEndDragHandler {
public:
    using AdhereCallback = std::function<void(engine::RectTransform*)>;

    AdhereCallback OnAdhereLeft;
    AdhereCallback OnAdhereRight;
    AdhereCallback OnAdhereUp;
    AdhereCallback OnAdhereDown;
    // Read by no code: the templates' own pictures per edge.
    std::shared_ptr<engine::Texture> LeftTex, RightTex, UpTex, DownTex;
    // The previous drag event's pointer position; (0, 0) means none.
    engine::Vector2 lastMousePos{0, 0};

    void OnDrag(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData&) override {}
    void OnEndDrag(engine::PointerEventData& eventData) override;
    // Chooses the edge by the quadrant of the anchored position (ties to the side edge) and moves there.
    void AdhereEdge();
    // Waits one frame, jumps to target and calls callback with the image's rectangle.
    engine::Routine Move(engine::Vector2 target, AdhereCallback callback);

private:
    engine::RectTransform* Rect() const;
};

} // namespace TAVRO::MODULE
