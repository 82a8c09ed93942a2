/*
 * Moves the image by the difference between successive pointer positions, then snaps it to a
 * parent edge when the drag ends. OnDrag and OnEndDrag share lastMousePos, and AdhereEdge picks
 * the target and callback that the Move routine uses a frame later.
 */
#include "shell/widgets/FloatingImage.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace TAVRO::MODULE {

using engine::Vector2;

engine::RectTransform* FloatingImage::Rect() const { return gameObject()->GetComponent<engine::RectTransform>(); }

void FloatingImage::OnDrag(engine::PointerEventData& eventData) {
    engine::RectTransform* rect = Rect();
    // The first event of a drag has no previous position, so it only records one and the image
    // stays put.
    if (rect && !(lastMousePos.x == 0 && lastMousePos.y == 0)) {
        const Vector2 p = rect->anchoredPosition();
        rect->SetAnchoredPosition(Vector2(p.x + eventData.position.x - lastMousePos.x,
                                          p.y + eventData.position.y - lastMousePos.y));
    }
    lastMousePos = eventData.position;
}

void FloatingImage::OnEndDrag(engine::PointerEventData&) {
    lastMousePos = Vector2(0, 0);
    AdhereEdge();
}

void FloatingImage::AdhereEdge() {
    engine::RectTransform* rect = Rect();
    engine::Transform* parentTransform = transform()->parent();
    auto* parent = parentTransform ? parentTransform->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !parent) return;
    // Edges are taken at half the parent's size on either side of zero. In an 800 by 600 parent,
    // (-300, 100) is 100 from the left edge and 200 from the top, so it goes left.
    const float w = parent->rect().width / 2;
    const float h = parent->rect().height / 2;
    const Vector2 p = rect->anchoredPosition();
    const Vector2 side = p.x <= 0 ? Vector2(-w, p.y) : Vector2(w, p.y);
    const Vector2 end = p.y <= 0 ? Vector2(p.x, -h) : Vector2(p.x, h);
    const bool toSide = Vector2::Distance(side, p) <= Vector2::Distance(end, p);
    const AdhereCallback& callback =
        toSide ? (p.x <= 0 ? OnAdhereLeft : OnAdhereRight) : (p.y <= 0 ? OnAdhereDown : OnAdhereUp);
    StartRoutine(Move(toSide ? side : end, callback));
}

engine::Routine FloatingImage::Move(Vector2 target, AdhereCallback callback) {
    co_await engine::NextFrame{};
    // Looked up after the wait, so a rectangle that went away during that frame ends the move
    // without a callback.
    engine::RectTransform* rect = Rect();
    if (!rect) co_return;
    rect->SetAnchoredPosition(target);
    if (callback) callback(rect);
}

} // namespace TAVRO::MODULE
