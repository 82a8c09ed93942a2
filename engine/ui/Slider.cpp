/*
 * Keeps a number within a range and shows it by moving the anchors of a fill and a handle rect.
 * Changes go through Set, which clamps, stores, redraws and then notifies. Pointer input runs the
 * other way: UpdateDrag turns a screen point into a 0 to 1 share of the click rect and hands it to
 * SetNormalizedValue. OnPointerDown sets m_offset, which later drags rely on.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/lua/ClassBuilder.h"
#include "engine/math/Mathf.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventListenersBind.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Slider::SetDirection(Direction d) {
    if (d == m_direction) return;
    m_direction = d;
    UpdateVisuals();
}
void Slider::SetMinValue(float v) {
    if (v == m_minValue) return;
    m_minValue = v;
    Set(m_value, true);
    // Set redraws only if the value changes, but a new limit moves the handle even when it does
    // not: value 5 in 0 to 10 sits at 0.5, and at 0.25 once the maximum is 20.
    UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
    if (v == m_maxValue) return;
    m_maxValue = v;
    Set(m_value, true);
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool v) {
    if (v == m_wholeNumbers) return;
    m_wholeNumbers = v;
    Set(m_value, true);
    UpdateVisuals();
}

float Slider::value() const { return m_wholeNumbers ? std::round(m_value) : m_value; }

// Accepts limits in either order, so 10 to 0 clamps like 0 to 10. NaN and both infinities become
// the lower limit.
float Slider::ClampValue(float input) const {
    float lo = std::min(m_minValue, m_maxValue), hi = std::max(m_minValue, m_maxValue);
    float v = Mathf::Clamp(std::isfinite(input) ? input : lo, lo, hi);
    return m_wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // An empty range has no meaningful share, and interpolating back would divide by zero.
    if (Mathf::Approximately(m_minValue, m_maxValue)) return 0.0f;
    return Mathf::InverseLerp(m_minValue, m_maxValue, value());
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(m_minValue, m_maxValue, v)); }

void Slider::Set(float input, bool sendCallback) {
    float newValue = ClampValue(input);
    // Compares after clamping, so pushing past a limit already reached neither redraws nor
    // notifies.
    if (m_value == newValue) return;
    m_value = newValue;
    UpdateVisuals();
    // Comes last, so listeners see the new value and visuals; a listener that sets the same value
    // again stops at the check above.
    if (sendCallback) onValueChanged.Invoke(newValue);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Corrects a stored value outside the limits without notifying listeners.
    m_value = ClampValue(m_value);
    UpdateVisuals();
}

// At 0.3 the fill spans anchors 0 to 0.3, or 0.7 to 1 when reversed. The handle has both anchors
// at one point, 0.3 or 0.7, and stretches across the other axis.
void Slider::UpdateVisuals() {
    int a = axis();
    float nv = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 amin(0, 0), amax(1, 1);
        if (reverseValue())
            amin[a] = 1.0f - nv;
        else
            amax[a] = nv;
        fill->SetAnchorMin(amin);
        fill->SetAnchorMax(amax);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 amin(0, 0), amax(1, 1);
        amin[a] = amax[a] = reverseValue() ? 1.0f - nv : nv;
        handle->SetAnchorMin(amin);
        handle->SetAnchorMax(amax);
    }
}

// Handle and fill are anchored inside their parents, so the parent's rect is the track along which
// the pointer is measured.
RectTransform* Slider::ClickRect() const {
    auto parentRect = [](RectTransform* r) -> RectTransform* {
        return r ? dynamic_cast<RectTransform*>(r->parent()) : nullptr;
    };
    if (RectTransform* r = parentRect(handleRect.Get())) return r;
    if (RectTransform* r = parentRect(fillRect.Get())) return r;
    return rectTransform();
}

bool Slider::MayDrag(const PointerEventData& eventData) const {
    return IsActive() && IsInteractable() && eventData.button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& eventData, const Component* camera) {
    RectTransform* clickRect = ClickRect();
    if (!clickRect) return;
    Rect r = clickRect->rect();
    int a = axis();
    if (r.size()[a] <= 0) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, eventData.position, camera, local)) return;
    local -= r.position();
    // For a rect starting at -100 and 200 wide, a local point of 50 with a grab offset of 10 gives
    // (150 - 10) / 200 = 0.7, or 0.3 when reversed.
    float v = Mathf::Clamp01((local - m_offset)[a] / r.size()[a]);
    SetNormalizedValue(reverseValue() ? 1.0f - v : v);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (!MayDrag(eventData)) return;
    Selectable::OnPointerDown(eventData);
    m_offset = Vector2();
    RectTransform* handle = handleRect.Get();
    if (handle && RectTransformUtility::RectangleContainsScreenPoint(handle, eventData.position, eventData.enterEventCamera())) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, eventData.position, eventData.pressEventCamera(), local))
            m_offset = local;
    } else {
        UpdateDrag(eventData, eventData.pressEventCamera());
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (!MayDrag(eventData)) return;
    UpdateDrag(eventData, eventData.pressEventCamera());
}

// Lets small movements adjust the value without first passing the drag threshold.
void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::Bind(lua::ClassBuilder<Slider>& c) {
    c.Base<Selectable>();
    c.Enum<Direction>("Direction", {{"LeftToRight", Direction::LeftToRight}, {"RightToLeft", Direction::RightToLeft},
                                    {"BottomToTop", Direction::BottomToTop}, {"TopToBottom", Direction::TopToBottom}});
    c.Field("fillRect", &Slider::fillRect);
    c.Field("handleRect", &Slider::handleRect);
    c.Property("direction", &Slider::direction, &Slider::SetDirection);
    c.Property("minValue", &Slider::minValue, &Slider::SetMinValue);
    c.Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue);
    c.Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers);
    c.Property("value", &Slider::value, &Slider::SetValue);
    c.Property("normalizedValue", &Slider::normalizedValue, &Slider::SetNormalizedValue);
    c.Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
    ListenersProperty(c, "onValueChanged", &Slider::onValueChanged);
}

} // namespace engine
