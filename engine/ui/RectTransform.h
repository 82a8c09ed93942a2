#pragma once
// A transform laid out as a rectangle inside its parent's rectangle.
//
// The anchors (normalised within the parent rect) and the pivot (normalised within this rect) place the rect:
// its size is sizeDelta plus the part of the parent spanned by the anchors, and anchoredPosition is where the
// pivot sits relative to the anchor point. The local position is driven from these whenever they, the parent
// rect or the parent change; setting the local position directly moves anchoredPosition with it.
#include <array>
#include <type_traits>

#include "engine/lua/BindFwd.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Transform.h"
#include "engine/serial/FieldSerializer.h"

namespace engine {

class RectTransform : public Transform {
public:
    static void Bind(engine::lua::ClassBuilder<RectTransform>& c);
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform() = default;

    Vector2 anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(const Vector2& v);
    Vector2 anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(const Vector2& v);
    Vector2 pivot() const { return m_pivot; }
    // Keeps anchoredPosition and sizeDelta, so the rect moves around the new pivot.
    void SetPivot(const Vector2& v);
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(const Vector2& v);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& v);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vector3& v);
    // The lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void SetOffsetMin(const Vector2& v);
    Vector2 offsetMax() const;
    void SetOffsetMax(const Vector2& v);

    // The rectangle in local space (around the pivot).
    Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    void GetLocalCorners(Vector3 (&corners)[4]) const;
    void GetWorldCorners(Vector3 (&corners)[4]) const;

    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The parent's rect, or an empty rect at the origin when the parent is no rect transform.
    Rect parentRect() const;
    // Re-applies the layout of this rect and everything below it.
    void ForceUpdateRectTransforms();

    void OnParentChanged() override;
    void Awake() override;
    void OnEnable() override;

    template <class V>
    void VisitFields(V& v) {
        Transform::VisitFields(v);
        EnsureAnchored();
        v("anchorMin", m_anchorMin);
        v("anchorMax", m_anchorMax);
        v("anchoredPosition", m_anchoredPosition);
        v("sizeDelta", m_sizeDelta);
        v("pivot", m_pivot);
        if constexpr (std::is_same_v<V, serial::Reader>) {
            // The stored layout wins over the stored position; it is applied once the object is placed.
            m_anchoredKnown = true;
            m_lastLocal = localPosition();
            m_hasLastLocal = true;
            m_hasLastRect = false;
        }
    }

protected:
    void OnTransformChanged() override;

private:
    Vector2 AnchorReference(const Rect& parent) const;
    void EnsureAnchored() const;
    void ApplyLayout(bool wholeTree);
    void NotifyDimensionsChanged();

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100.0f, 100.0f};
    mutable Vector2 m_anchoredPosition;
    mutable bool m_anchoredKnown = false; // until then anchoredPosition follows the inherited local position
    bool m_applying = false;
    Vector3 m_lastLocal;
    bool m_hasLastLocal = false;
    Rect m_lastRect;
    bool m_hasLastRect = false;
};

} // namespace engine
