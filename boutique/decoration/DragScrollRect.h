#pragma once
// On a decoration's touch surface: while the decoration is locked its drags go to the shop floor's scroll view,
// so dragging it scrolls the floor. A drag event that finds the view (or this relay) inactive or disabled drops
// the rest of the gesture; the next begin-drag forwards again.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ScrollRect.h"

class DragScrollRect : public engine::Component,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
public:
    engine::Ref<engine::ScrollRect> scrollRect;
    bool m_DragEnabled = true;

    void Awake() override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    template <class V>
    void VisitFields(V& v) {
        v("scrollRect", scrollRect);
    }
};
