#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/lua/ClassBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

namespace {
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
} // namespace

Rect RectTransform::parentRect() const {
    auto* p = dynamic_cast<RectTransform*>(parent());
    return p ? p->rect() : Rect();
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    Vector2 size = parent.size();
    Vector2 anchor = m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot;
    return parent.min() + size * anchor;
}

void RectTransform::EnsureAnchored() const {
    if (m_anchoredKnown) return;
    Vector3 lp = localPosition();
    m_anchoredPosition = Vector2(lp.x, lp.y) - AnchorReference(parentRect());
    m_anchoredKnown = true;
}

Rect RectTransform::rect() const {
    Vector2 size = m_sizeDelta + (m_anchorMax - m_anchorMin) * parentRect().size();
    return Rect(-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y);
}

Vector2 RectTransform::anchoredPosition() const {
    EnsureAnchored();
    return m_anchoredPosition;
}

Vector3 RectTransform::anchoredPosition3D() const {
    EnsureAnchored();
    return Vector3(m_anchoredPosition.x, m_anchoredPosition.y, localPosition().z);
}

void RectTransform::SetAnchorMin(const Vector2& v) {
    EnsureAnchored();
    m_anchorMin = v;
    ApplyLayout(false);
}
void RectTransform::SetAnchorMax(const Vector2& v) {
    EnsureAnchored();
    m_anchorMax = v;
    ApplyLayout(false);
}
void RectTransform::SetPivot(const Vector2& v) {
    EnsureAnchored();
    m_pivot = v;
    ApplyLayout(false);
}
void RectTransform::SetSizeDelta(const Vector2& v) {
    EnsureAnchored();
    m_sizeDelta = v;
    ApplyLayout(false);
}
void RectTransform::SetAnchoredPosition(const Vector2& v) {
    m_anchoredKnown = true;
    m_anchoredPosition = v;
    ApplyLayout(false);
}
void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
    m_anchoredKnown = true;
    m_anchoredPosition = Vector2(v.x, v.y);
    Vector3 lp = localPosition();
    if (lp.z != v.z) {
        m_applying = true;
        SetLocalPosition(Vector3(lp.x, lp.y, v.z));
        m_applying = false;
    }
    ApplyLayout(false);
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - m_sizeDelta * m_pivot; }
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + m_sizeDelta * (Vector2::one - m_pivot);
}
void RectTransform::SetOffsetMin(const Vector2& v) {
    Vector2 offset = v - offsetMin();
    m_sizeDelta -= offset;
    m_anchoredPosition += offset * (Vector2::one - m_pivot);
    ApplyLayout(false);
}
void RectTransform::SetOffsetMax(const Vector2& v) {
    Vector2 offset = v - offsetMax();
    m_sizeDelta += offset;
    m_anchoredPosition += offset * m_pivot;
    ApplyLayout(false);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    EnsureAnchored();
    int i = static_cast<int>(axis);
    m_sizeDelta[i] = size - parentRect().size()[i] * (m_anchorMax[i] - m_anchorMin[i]);
    ApplyLayout(false);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    EnsureAnchored();
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    m_anchorMin[axis] = anchor;
    m_anchorMax[axis] = anchor;
    m_sizeDelta[axis] = size;
    m_anchoredPosition[axis] = end ? -inset - size * (1.0f - m_pivot[axis]) : inset + size * m_pivot[axis];
    ApplyLayout(false);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
            Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    Matrix4x4 m = localToWorldMatrix();
    for (auto& c : corners) c = m.MultiplyPoint3x4(c);
    return corners;
}

void RectTransform::GetLocalCorners(Vector3 (&corners)[4]) const {
    auto c = GetLocalCorners();
    for (int i = 0; i < 4; ++i) corners[i] = c[static_cast<size_t>(i)];
}
void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    auto c = GetWorldCorners();
    for (int i = 0; i < 4; ++i) corners[i] = c[static_cast<size_t>(i)];
}

void RectTransform::OnTransformChanged() {
    Vector3 lp = localPosition();
    m_lastLocal = lp;
    m_hasLastLocal = true;
    if (m_applying) return;
    m_anchoredPosition = Vector2(lp.x, lp.y) - AnchorReference(parentRect());
    m_anchoredKnown = true;
}

void RectTransform::OnParentChanged() {
    Vector3 lp = localPosition();
    // The scene moved the object keeping its world placement when its local position changed under us;
    // otherwise it kept its local values and the layout decides where it lands in the new parent.
    bool worldKept = m_hasLastLocal && (lp.x != m_lastLocal.x || lp.y != m_lastLocal.y);
    if (worldKept || !m_anchoredKnown) {
        m_anchoredPosition = Vector2(lp.x, lp.y) - AnchorReference(parentRect());
        m_anchoredKnown = true;
    }
    ApplyLayout(true);
    if (SceneObject* o = gameObject()) {
        o->ForEachInTree([](SceneObject* so) {
            for (Component* c : so->components())
                if (auto* b = dynamic_cast<UIBehaviour*>(c)) {
                    b->OnTransformParentChanged();
                    b->OnCanvasHierarchyChanged();
                }
        });
    }
}

void RectTransform::Awake() {
    EnsureAnchored();
    ApplyLayout(false);
}

void RectTransform::OnEnable() { ApplyLayout(false); }

void RectTransform::ForceUpdateRectTransforms() {
    EnsureAnchored();
    ApplyLayout(true);
}

void RectTransform::ApplyLayout(bool wholeTree) {
    EnsureAnchored();
    Vector2 target = AnchorReference(parentRect()) + m_anchoredPosition;
    Vector3 lp = localPosition();
    if (lp.x != target.x || lp.y != target.y) {
        m_applying = true;
        SetLocalPosition(Vector3(target.x, target.y, lp.z));
        m_applying = false;
    }
    m_lastLocal = localPosition();
    m_hasLastLocal = true;
    Rect r = rect();
    bool changed = !m_hasLastRect || !SameRect(r, m_lastRect);
    m_lastRect = r;
    m_hasLastRect = true;
    if (changed) NotifyDimensionsChanged();
    if (!changed && !wholeTree) return;
    SceneObject* o = gameObject();
    if (!o) return;
    auto kids = o->children();
    for (SceneObject* child : kids)
        if (auto* crt = dynamic_cast<RectTransform*>(child->transform())) crt->ApplyLayout(wholeTree);
}

void RectTransform::NotifyDimensionsChanged() {
    SceneObject* o = gameObject();
    if (!o) return;
    auto comps = o->components();
    for (Component* c : comps)
        if (auto* b = dynamic_cast<UIBehaviour*>(c)) b->OnRectTransformDimensionsChange();
}

void RectTransform::Bind(lua::ClassBuilder<RectTransform>& c) {
    c.Base<Transform>();
    c.Enum<Edge>("Edge", {{"Left", Edge::Left}, {"Right", Edge::Right}, {"Top", Edge::Top}, {"Bottom", Edge::Bottom}});
    c.Enum<Axis>("Axis", {{"Horizontal", Axis::Horizontal}, {"Vertical", Axis::Vertical}});
    c.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin);
    c.Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax);
    c.Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot);
    c.Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
    c.Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
    c.Property("anchoredPosition3D", &RectTransform::anchoredPosition3D, &RectTransform::SetAnchoredPosition3D);
    c.Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin);
    c.Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax);
    c.Property("rect", &RectTransform::rect);
    // The four corners as a list (bottom-left, top-left, top-right, bottom-right).
    c.Method("GetLocalCorners", [](const RectTransform& r) {
        auto corners = r.GetLocalCorners();
        return std::vector<Vector3>(corners.begin(), corners.end());
    });
    c.Method("GetWorldCorners", [](const RectTransform& r) {
        auto corners = r.GetWorldCorners();
        return std::vector<Vector3>(corners.begin(), corners.end());
    });
    c.Method("SetSizeWithCurrentAnchors", &RectTransform::SetSizeWithCurrentAnchors);
    c.Method("SetInsetAndSizeFromParentEdge", &RectTransform::SetInsetAndSizeFromParentEdge);
    c.Method("ForceUpdateRectTransforms", &RectTransform::ForceUpdateRectTransforms);
}

} // namespace engine
