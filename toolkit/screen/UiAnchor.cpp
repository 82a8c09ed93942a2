/*
 * Maps a side to a fraction of the parent, (0, 0) being bottom-left and (1, 1) top-right, and puts
 * both anchor corners on it.
 */
#include "toolkit/screen/UiAnchor.h"

#include "engine/scene/SceneObject.h"

void UiAnchor::Awake() {
    m_RectTran = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
    SetSide(side);
}

void UiAnchor::SetSide(Side value) {
    side = value;
    engine::RectTransform* rect = m_RectTran.Get();
    // SetSide can be called before Awake has filled the Ref. The side is stored ahead of this
    // lookup, so Awake still applies it if no rect is found now.
    if (!rect) rect = GetComponent<engine::RectTransform>();
    if (!rect) return;
    bool known = true;
    engine::Vector2 point;
    switch (value) {
    case Side::BottomLeft: point = {0.0f, 0.0f}; break;
    case Side::Left: point = {0.0f, 0.5f}; break;
    case Side::TopLeft: point = {0.0f, 1.0f}; break;
    case Side::Top: point = {0.5f, 1.0f}; break;
    case Side::TopRight: point = {1.0f, 1.0f}; break;
    case Side::Right: point = {1.0f, 0.5f}; break;
    case Side::BottomRight: point = {1.0f, 0.0f}; break;
    case Side::Bottom: point = {0.5f, 0.0f}; break;
    case Side::Center: point = {0.5f, 0.5f}; break;
    default: known = false; break;
    }
    if (known) {
        rect->SetAnchorMin(point);
        rect->SetAnchorMax(point);
    }
    // Discards any earlier offset, including the inset from UiAnchorFitNotchScreen::Fit, which
    // therefore has to run after this.
    rect->SetAnchoredPosition(engine::Vector2(0, 0));
}
