/*
 * Moves a content rect under a view rect in response to drags, the wheel, leftover velocity and
 * scripts. Its measurements are two boxes in the view's local space, m_viewBounds and
 * m_contentBounds; UpdateBounds refreshes them and CalculateOffset reads them, so the refresh has
 * to come before a correction. Input handlers place the content at once through
 * SetContentAnchoredPosition. LateUpdate then applies spring or inertia, measures velocity during
 * a drag, and raises onValueChanged when something differs from the snapshot kept by
 * UpdatePrevData. The wheel, LateUpdate and scripted positioning first make sure a layout has run.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/lua/ClassBuilder.h"
#include "engine/math/Mathf.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/EventListenersBind.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return rectTransform();
}

void ScrollRect::OnEnable() {
    SetDirty();
}

void ScrollRect::OnDisable() {
    if (Runtime* rt = Runtime::Current())
        if (auto* reg = rt->FindService<CanvasUpdateRegistry>()) reg->UnregisterCanvasElementForRebuild(this);
    // Makes the next use after enabling wait for a fresh layout. Velocity and drag go too, so a
    // re-enabled rect neither glides on nor follows the pointer without a new OnBeginDrag.
    m_hasRebuiltLayout = false;
    m_velocity = Vector2();
    m_dragging = false;
}

void ScrollRect::SetDirty() {
    // An inactive rect is not queued; OnEnable calls this again, so changes made meanwhile are
    // still picked up.
    if (!IsActive()) return;
    if (CanvasUpdateRegistry* reg = CanvasUpdateRegistry::Current()) reg->RegisterCanvasElementForLayoutRebuild(this);
}

void ScrollRect::EnsureLayoutHasRebuilt() {
    CanvasUpdateRegistry* reg = CanvasUpdateRegistry::Current();
    // Until the first PostLayout pass the content may lack its final size, so a canvas update is
    // forced. While the registry is already rebuilding layout this is skipped, to avoid starting
    // an update from inside one.
    if (!m_hasRebuiltLayout && !(reg && reg->IsRebuildingLayout())) Canvas::ForceUpdateCanvases();
}

void ScrollRect::Rebuild(CanvasUpdate executing) {
    // Sizes are settled only after layout, so other stages are ignored. Taking the snapshot here
    // also means a shift caused by the layout itself is not reported by the next LateUpdate.
    if (executing != CanvasUpdate::PostLayout) return;
    UpdateBounds();
    UpdatePrevData();
    m_hasRebuiltLayout = true;
}

// Takes the content's world corners into the view's space, so the two need not share a parent, and
// rotated content yields its enclosing upright box.
ScrollRect::Box ScrollRect::GetBounds() const {
    RectTransform* c = content.Get();
    RectTransform* view = viewRect();
    if (!c || !view) return Box();
    // Starting from reversed infinities lets the first corner replace both ends.
    Vector2 vmin(Mathf::Infinity, Mathf::Infinity), vmax(Mathf::NegativeInfinity, Mathf::NegativeInfinity);
    Matrix4x4 toLocal = view->worldToLocalMatrix();
    for (const Vector3& w : c->GetWorldCorners()) {
        Vector3 p = toLocal.MultiplyPoint3x4(w);
        vmin = Vector2::Min(vmin, Vector2(p.x, p.y));
        vmax = Vector2::Max(vmax, Vector2(p.x, p.y));
    }
    return Box{vmin, vmax};
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    if (!view) return;
    Rect vr = view->rect();
    m_viewBounds = Box{vr.min(), vr.max()};
    m_contentBounds = GetBounds();
    RectTransform* c = content.Get();
    if (!c) return;
    // Content smaller than the view counts as filling it, aligned by its pivot.
    Vector2 size = m_contentBounds.size(), centre = m_contentBounds.center();
    Vector2 pivot = c->pivot();
    Vector2 excess = m_viewBounds.size() - size;
    for (int a = 0; a < 2; ++a)
        if (excess[a] > 0) {
            // With a view 100 wide and content 60 wide, excess is 40. Pivot 0 moves the centre
            // right by 20, so the widened box keeps the content's left edge; pivot 1 keeps the
            // right edge, and 0.5 widens both sides equally.
            centre[a] -= excess[a] * (pivot[a] - 0.5f);
            size[a] = m_viewBounds.size()[a];
        }
    m_contentBounds = Box{centre - size * 0.5f, centre + size * 0.5f};
}

void ScrollRect::UpdatePrevData() {
    m_prevPosition = content ? content->anchoredPosition() : Vector2();
    m_prevViewBounds = m_viewBounds;
    m_prevContentBounds = m_contentBounds;
}

// Tests the content box as it would be after delta, without moving anything. For a view from 0 to
// 100 and content from -10 to 290, a delta of 30 puts the left edge at 20, so the offset is -20.
// Gaps up to 0.001 are ignored. UpdateBounds makes the content box at least as large as the view,
// so only one side per axis can show a gap.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 min = m_contentBounds.min + delta, max = m_contentBounds.max + delta;
    if (horizontal) {
        float maxOffset = m_viewBounds.max.x - max.x, minOffset = m_viewBounds.min.x - min.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        float maxOffset = m_viewBounds.max.y - max.y, minOffset = m_viewBounds.min.y - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// Turns overshoot into a damped distance that grows ever more slowly and stays below viewSize. An
// overshoot of 100 in a view of 100 gives (1 - 1/1.55) * 100, about 35.5.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0) return 0;
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::Sign(overStretching);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 current = c->anchoredPosition();
    // A locked axis keeps its present coordinate, so callers may pass a full position without
    // checking the flags.
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position.x != current.x || position.y != current.y) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    // Pressing on gliding content stops it, even if no drag follows.
    m_velocity = Vector2();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsActive() || !content) return;
    UpdateBounds();
    m_pointerStartLocalCursor = Vector2();
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), eventData.position, eventData.pressEventCamera(),
                                                             m_pointerStartLocalCursor);
    // Pairs with the start cursor: OnDrag adds the whole pointer travel to this position instead
    // of summing steps, so errors do not build up between events.
    m_contentStartPosition = content->anchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    // The velocity is left as it is, for LateUpdate to carry on as inertia.
    m_dragging = false;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!m_dragging || eventData.button != PointerEventData::InputButton::Left || !IsActive() || !content) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), eventData.position,
                                                                  eventData.pressEventCamera(), local))
        return;
    UpdateBounds();
    Vector2 position = m_contentStartPosition + (local - m_pointerStartLocalCursor);
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    // The full correction puts the content back at the edge; Elastic then gives part of it up
    // again. Dragged 100 past the left edge of a 100 wide view, offset is -100 and the content
    // ends about 35.5 past it.
    position += offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, m_viewBounds.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, m_viewBounds.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!IsActive() || !content) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = eventData.scrollDelta;
    delta.y *= -1; // wheel steps count down, the UI counts up
    if (vertical && !horizontal) {
        // With one axis enabled, the stronger wheel direction drives it, so a sideways wheel can
        // scroll a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    if (eventData.IsScrolling()) m_scrolling = true;
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Only Clamped is corrected here; Elastic may overshoot and is pulled back by LateUpdate.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    float dt = Time::unscaledDeltaTime();
    // A zero delta asks how far the content is out of place right now.
    Vector2 offset = CalculateOffset(Vector2());
    // Without elapsed time there is nothing to integrate, and the velocity division below would be
    // by zero.
    if (dt > 0) {
        if (!m_dragging && (offset.SqrMagnitude() > 0 || m_velocity.SqrMagnitude() > 0)) {
            Vector2 position = c->anchoredPosition();
            for (int a = 0; a < 2; ++a) {
                if (movementType == MovementType::Elastic && offset[a] != 0) {
                    float speed = m_velocity[a];
                    // A wheel step in this frame triples the smoothing time, so the spring resists
                    // continued scrolling less.
                    float smoothTime = m_scrolling ? elasticity * 3.0f : elasticity;
                    position[a] = Mathf::SmoothDamp(position[a], position[a] + offset[a], speed, smoothTime,
                                                    Mathf::Infinity, dt);
                    if (std::fabs(speed) < 1) speed = 0;
                    m_velocity[a] = speed;
                } else if (inertia) {
                    // The rate is what remains after one second, whatever the frame rate: at
                    // 0.135, a speed of 1000 falls to 135. Speeds below 1 are cut to zero, since
                    // the decay alone would never reach it.
                    m_velocity[a] *= std::pow(decelerationRate, dt);
                    if (std::fabs(m_velocity[a]) < 1) m_velocity[a] = 0;
                    position[a] += m_velocity[a] * dt;
                } else {
                    m_velocity[a] = 0;
                }
            }
            if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
            SetContentAnchoredPosition(position);
        }
        if (m_dragging && inertia) {
            Vector2 newVelocity = (c->anchoredPosition() - m_prevPosition) / dt;
            // Blends towards the measured speed, by a fifth at a dt of 0.02, so one uneven frame
            // does not decide the speed at release.
            m_velocity = Vector2::Lerp(m_velocity, newVelocity, dt * 10);
        }
    }
    if (!(m_viewBounds == m_prevViewBounds) || !(m_contentBounds == m_prevContentBounds) ||
        !(c->anchoredPosition() == m_prevPosition)) {
        onValueChanged.Invoke(normalizedPosition());
        // The snapshot is renewed after the listeners run, so content they move is absorbed into
        // it and raises no further event next frame.
        UpdatePrevData();
    }
    m_scrolling = false;
}

float ScrollRect::horizontalNormalizedPosition() const {
    auto* self = const_cast<ScrollRect*>(this);
    self->UpdateBounds();
    if (m_contentBounds.size().x <= m_viewBounds.size().x || Mathf::Approximately(m_contentBounds.size().x, m_viewBounds.size().x))
        return m_viewBounds.min.x > m_contentBounds.min.x ? 1.0f : 0.0f;
    // Share of the hidden length lying before the view: with a view from 0 to 100 and content from
    // -50 to 250, 50 / 200 gives 0.25. Content that fits has no hidden length, so the branch above
    // answers 0 or 1 instead of dividing.
    return (m_viewBounds.min.x - m_contentBounds.min.x) / (m_contentBounds.size().x - m_viewBounds.size().x);
}

float ScrollRect::verticalNormalizedPosition() const {
    auto* self = const_cast<ScrollRect*>(this);
    self->UpdateBounds();
    if (m_contentBounds.size().y <= m_viewBounds.size().y || Mathf::Approximately(m_contentBounds.size().y, m_viewBounds.size().y))
        return m_viewBounds.min.y > m_contentBounds.min.y ? 1.0f : 0.0f;
    return (m_viewBounds.min.y - m_contentBounds.min.y) / (m_contentBounds.size().y - m_viewBounds.size().y);
}

Vector2 ScrollRect::normalizedPosition() const {
    return Vector2(horizontalNormalizedPosition(), verticalNormalizedPosition());
}

void ScrollRect::SetNormalizedPosition(const Vector2& v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c || axis < 0 || axis > 1) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    float hidden = m_contentBounds.size()[axis] - m_viewBounds.size()[axis];
    // Reverses the normalised getters: a value of 0.25 with 200 hidden puts the content's lower
    // edge 50 before the view's.
    float contentMin = m_viewBounds.min[axis] - value * hidden;
    Vector3 local = c->localPosition();
    float target = local[axis] + contentMin - m_contentBounds.min[axis];
    if (std::fabs(local[axis] - target) > 0.01f) {
        local[axis] = target;
        c->SetLocalPosition(local);
        // Otherwise inertia would carry the content away from the position just set.
        m_velocity[axis] = 0;
        UpdateBounds();
    }
}

void ScrollRect::Bind(lua::ClassBuilder<ScrollRect>& c) {
    c.Base<UIBehaviour>();
    c.Enum<MovementType>("MovementType", {{"Unrestricted", MovementType::Unrestricted},
                                          {"Elastic", MovementType::Elastic}, {"Clamped", MovementType::Clamped}});
    c.Field("content", &ScrollRect::content);
    c.Field("viewport", &ScrollRect::viewport);
    c.Field("horizontal", &ScrollRect::horizontal);
    c.Field("vertical", &ScrollRect::vertical);
    c.Field("movementType", &ScrollRect::movementType);
    c.Field("elasticity", &ScrollRect::elasticity);
    c.Field("inertia", &ScrollRect::inertia);
    c.Field("decelerationRate", &ScrollRect::decelerationRate);
    c.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    c.Property("velocity", &ScrollRect::velocity, &ScrollRect::SetVelocity);
    c.Property("dragging", &ScrollRect::dragging);
    // The lambda picks the Vector2 overload; the other one takes a single axis.
    c.Property("normalizedPosition", &ScrollRect::normalizedPosition,
               [](ScrollRect& s, const Vector2& v) { s.SetNormalizedPosition(v); });
    c.Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
               &ScrollRect::SetHorizontalNormalizedPosition);
    c.Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
               &ScrollRect::SetVerticalNormalizedPosition);
    c.Property("viewRect", &ScrollRect::viewRect);
    c.Method("StopMovement", &ScrollRect::StopMovement);
    ListenersProperty(c, "onValueChanged", &ScrollRect::onValueChanged);
}

} // namespace engine
