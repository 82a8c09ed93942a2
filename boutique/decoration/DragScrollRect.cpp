/*
 * Relays drag events to a scroll view. m_DragEnabled says whether the current gesture is still
 * passed on: a begin sets it, and a move that finds either side inactive clears it.
 */
#include "boutique/decoration/DragScrollRect.h"

#include "engine/scene/SceneObject.h"

void DragScrollRect::Awake() {
    // A view assigned beforehand is kept.
    if (!scrollRect) scrollRect = gameObject()->GetComponentInParent<engine::ScrollRect>();
}

void DragScrollRect::OnBeginDrag(engine::PointerEventData& eventData) {
    m_DragEnabled = true;
    if (engine::ScrollRect* view = scrollRect.Get()) view->OnBeginDrag(eventData);
}

void DragScrollRect::OnDrag(engine::PointerEventData& eventData) {
    if (!m_DragEnabled) return;
    engine::ScrollRect* view = scrollRect.Get();
    if (!view || !view->isActiveAndEnabled() || !isActiveAndEnabled()) {
        m_DragEnabled = false;
        return;
    }
    view->OnDrag(eventData);
}

void DragScrollRect::OnEndDrag(engine::PointerEventData& eventData) {
    // Passed on even after the gesture was dropped, so a view that saw the begin also gets the
    // end.
    if (engine::ScrollRect* view = scrollRect.Get()) view->OnEndDrag(eventData);
}
