/*
 * Moves the element along the screen's long axis, away from the edge its UiAnchor side names. Fit
 * runs at Awake and leaves early unless the device reports a notch and the screen is long enough.
 * It has to follow UiAnchor::SetSide, which zeroes the anchored position and would wipe out the
 * inset.
 */
#include "toolkit/screen/UiAnchorFitNotchScreen.h"

#include <algorithm>

#include "core/bridge/ZNChannelUtils.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/SceneObject.h"

void UiAnchorFitNotchScreen::Awake() {
    m_RectTran = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
    m_Anchor = engine::Ref<UiAnchor>(GetComponent<UiAnchor>());
    Fit();
}

void UiAnchorFitNotchScreen::Fit() {
    if (!TAVRO::ZNChannelUtils::IsNotchScreen()) return;
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    const float longSide = static_cast<float>(std::max(w, h));
    const float shortSide = static_cast<float>(std::min(w, h));
    // Guards the division below against a screen that reports no size.
    if (shortSide <= 0) return;
    const float aspect = longSide / shortSide;
    if (aspect <= maxSafeAreaRatio) return;
    // Looked up again for a Fit that is called before Awake.
    if (!m_Anchor) m_Anchor = engine::Ref<UiAnchor>(GetComponent<UiAnchor>());
    if (!m_RectTran) m_RectTran = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
    if (!m_Anchor || !m_RectTran) {
        engine::Log::Error("UiAnchorFitNotchScreen: " + gameObject()->name + " has no UiAnchor", gameObject());
        return;
    }
    // On 2400x1080 with a ratio of 2 the aspect is 2.222, so the inset is (1 - 0.9) * 2400 * 0.5 =
    // 120: half of the 240 pixels beyond 2160.
    const float inset = (1.0f - maxSafeAreaRatio / aspect) * longSide * 0.5f;
    engine::Vector2 p = m_RectTran->anchoredPosition();
    using Side = UiAnchor::Side;
    const Side side = m_Anchor->side;
    // Portrait moves only top and bottom sides, landscape only left and right ones. A side centred
    // on the long axis stays put, such as Left in portrait or Top in landscape.
    if (w < h) {
        if (side == Side::TopLeft || side == Side::Top || side == Side::TopRight) p.y -= inset;
        else if (side == Side::BottomLeft || side == Side::Bottom || side == Side::BottomRight) p.y += inset;
    } else {
        if (side == Side::TopRight || side == Side::Right || side == Side::BottomRight) p.x -= inset;
        else if (side == Side::BottomLeft || side == Side::Left || side == Side::TopLeft) p.x += inset;
    }
    m_RectTran->SetAnchoredPosition(p);
}
