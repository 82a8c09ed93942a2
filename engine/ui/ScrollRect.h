#pragma once
// Scrolls a content rect inside a viewport: dragging moves the content with the pointer, the wheel scrolls
// it, and after release it keeps its velocity (inertia, decaying by decelerationRate per second) and springs
// back inside the viewport (Elastic) or is held inside (Clamped). The drag handlers, the late update and the
// layout rebuild are virtual so that a paged view can take them over.
#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ICanvasElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectTransform;

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IEndDragHandler,
                   public IDragHandler,
                   public IScrollHandler,
                   public ICanvasElement {
public:
    static void Bind(engine::lua::ClassBuilder<ScrollRect>& c);
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    // The visible area; the scroll rect's own rect when none.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    // Raised with the normalised position whenever the content or the bounds moved.
    Event<Vector2> onValueChanged;

    Vector2 velocity() const { return m_velocity; }
    void SetVelocity(const Vector2& v) { m_velocity = v; }
    bool dragging() const { return m_dragging; }
    // 0 shows the content's left (bottom) edge, 1 its right (top) edge.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(const Vector2& v);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    RectTransform* viewRect() const;
    void StopMovement() { m_velocity = Vector2(); }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    void LateUpdate() override;
    void Rebuild(CanvasUpdate executing) override;
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    virtual void SetLayoutHorizontal() {}
    virtual void SetLayoutVertical() {}

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }

    template <class V>
    void VisitFields(V& v) {
        v("content", content);
        v("viewport", viewport);
        v("horizontal", horizontal);
        v("vertical", vertical);
        v("movementType", movementType);
        v("elasticity", elasticity);
        v("inertia", inertia);
        v("decelerationRate", decelerationRate);
        v("scrollSensitivity", scrollSensitivity);
    }

protected:
    struct Box {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
        Vector2 center() const { return (min + max) * 0.5f; }
        bool operator==(const Box& o) const { return min == o.min && max == o.max; }
    };

    virtual void SetContentAnchoredPosition(Vector2 position);
    virtual void SetNormalizedPosition(float value, int axis);
    void UpdateBounds();
    void UpdatePrevData();
    // How far the content must move (after moving by delta) to be back inside the view.
    Vector2 CalculateOffset(const Vector2& delta) const;
    static float RubberDelta(float overStretching, float viewSize);
    void SetDirty();
    void EnsureLayoutHasRebuilt();

    Box m_viewBounds;
    Box m_contentBounds;
    Vector2 m_velocity;
    bool m_dragging = false;
    bool m_scrolling = false;
    Vector2 m_pointerStartLocalCursor;
    Vector2 m_contentStartPosition;

private:
    Box GetBounds() const;

    Vector2 m_prevPosition;
    Box m_prevContentBounds;
    Box m_prevViewBounds;
    bool m_hasRebuiltLayout = false;
};

} // namespace engine
