/*
 * Gives layout groups their shared steps: collecting children, storing size totals and placing a
 * child on one axis. The horizontal calculation must come first, because it fills m_rectChildren,
 * which the vertical pass can then reuse. Subclasses store their totals with
 * SetLayoutInputForAxis, and the size getters report them to the parent's layout. For placement,
 * GetStartOffset yields the first position and SetChildAlongAxis writes each rect. Axis 0 is
 * horizontal and 1 vertical throughout.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutGroup::OnEnable() { LayoutRebuilder::Register(this); }
void LayoutGroup::OnDisable() { LayoutRebuilder::Unregister(this); }

// The list is rebuilt on each run, so children that were added, deactivated or told to ignore
// layout are picked up without any notification. It is cleared before the object check, so a group
// without an object has no children.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    m_rectChildren.clear();
    SceneObject* o = gameObject();
    if (!o) return;
    for (SceneObject* child : o->children()) {
        auto* rect = dynamic_cast<RectTransform*>(child->transform());
        if (!rect || !child->activeInHierarchy()) continue;
        bool ignored = false;
        for (Component* c : child->components())
            if (auto* ig = dynamic_cast<ILayoutIgnorer*>(c); ig && c->isActiveAndEnabled() && ig->ignoreLayout()) ignored = true;
        if (!ignored) m_rectChildren.push_back(rect);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    m_totalMinSize[axis] = totalMin;
    m_totalPreferredSize[axis] = totalPreferred;
    m_totalFlexibleSize[axis] = totalFlexible;
}

// Reads the anchor's number as row * 3 + column and maps each part to 0, 0.5 or 1. For 5, the
// column is 2, giving 1 horizontally, and the row is 1, giving 0.5 vertically.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// With width 100, padding 10 on both sides and 50 required, the surplus is 30; centred, the start
// is 10 + 15 = 25. A negative surplus is shared the same way, so content that is too large and
// centred sticks out on both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    RectTransform* rt = rectTransform();
    float available = rt ? rt->rect().size()[axis] : 0;
    float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float scaleFactor) {
    if (!rect) return;
    SetChildAlongAxis(rect, axis, pos, rect->sizeDelta()[axis], scaleFactor);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size, float scaleFactor) {
    if (!rect) return;
    // Children hang from the top-left corner, so positions count right and down from it.
    if (rect->anchorMin().x != 0 || rect->anchorMin().y != 1) rect->SetAnchorMin(Vector2::up);
    if (rect->anchorMax().x != 0 || rect->anchorMax().y != 1) rect->SetAnchorMax(Vector2::up);
    Vector2 sizeDelta = rect->sizeDelta();
    if (sizeDelta[axis] != size) {
        sizeDelta[axis] = size;
        rect->SetSizeDelta(sizeDelta);
    }
    Vector2 anchored = rect->anchoredPosition();
    // The anchored position is that of the pivot, and y grows upwards. For pos 10, size 40, pivot
    // 0.5 and scale 1, x becomes 30 and y becomes -30. The scale affects only this offset; the
    // size is written unscaled.
    float target = axis == 0 ? pos + size * rect->pivot()[axis] * scaleFactor
                             : -pos - size * (1.0f - rect->pivot()[axis]) * scaleFactor;
    if (anchored[axis] != target) {
        anchored[axis] = target;
        rect->SetAnchoredPosition(anchored);
    }
}

void RectOffset::Bind(lua::ClassBuilder<RectOffset>& c) {
    c.ValueType();
    c.Constructor<>();
    c.Constructor([](int left, int right, int top, int bottom) { return RectOffset{left, right, top, bottom}; });
    c.Field("left", &RectOffset::left);
    c.Field("right", &RectOffset::right);
    c.Field("top", &RectOffset::top);
    c.Field("bottom", &RectOffset::bottom);
    c.Property("horizontal", &RectOffset::horizontal);
    c.Property("vertical", &RectOffset::vertical);
}

// The totals are read-only to scripts. Padding and alignment are plain fields, so a change takes
// effect at the next layout run.
void LayoutGroup::Bind(lua::ClassBuilder<LayoutGroup>& c) {
    c.Base<UIBehaviour>();
    c.Field("padding", &LayoutGroup::padding);
    c.Field("childAlignment", &LayoutGroup::childAlignment);
    c.Property("minWidth", &LayoutGroup::minWidth);
    c.Property("preferredWidth", &LayoutGroup::preferredWidth);
    c.Property("flexibleWidth", &LayoutGroup::flexibleWidth);
    c.Property("minHeight", &LayoutGroup::minHeight);
    c.Property("preferredHeight", &LayoutGroup::preferredHeight);
    c.Property("flexibleHeight", &LayoutGroup::flexibleHeight);
    c.Property("layoutPriority", &LayoutGroup::layoutPriority);
}

} // namespace engine
