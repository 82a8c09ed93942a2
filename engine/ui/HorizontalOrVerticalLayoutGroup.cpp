/*
 * Sizes and places children one axis at a time, in two phases. CalcAlongAxis folds the children's
 * sizes into the group's minimum, preferred and flexible totals, and SetChildrenAlongAxis reads
 * those totals back to divide the real rect, so on each axis the first must run before the second.
 * Both take child sizes from GetChildSizes and compare isVertical with the axis to tell stacking
 * from the cross direction.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/lua/ClassBuilder.h"
#include "engine/math/Mathf.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

// An uncontrolled child reports its sizeDelta as both minimum and preferred, so its slot can't
// shrink below its present size.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool childForceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    if (!controlSize) {
        min = child->sizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Applies to uncontrolled children too: their slot then grows with the surplus while their own
    // rect keeps its size.
    if (childForceExpand) flexible = std::max(flexible, 1.0f);
}

// Stacked children are summed, crosswise ones take the largest. With padding 10 in total, spacing
// 5 and preferred sizes 30 and 40, stacking gives 10 + 35 + 45 - 5 = 85, and across it is 40 + 10
// = 50.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True on the cross axis: a row (isVertical false) on axis 1, or a column on axis 0.
    bool alongOtherAxis = isVertical != (axis == 1);
    for (RectTransform* child : m_rectChildren) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (useScale) {
            float s = child->localScale()[axis];
            min *= s;
            preferred *= s;
            flexible *= s;
        }
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a gap after each child, one too many. With no children there is no gap to take
    // back, and the totals stay at the padding.
    if (!alongOtherAxis && !m_rectChildren.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    // A child's minimum may exceed its preferred size; this keeps the range that
    // SetChildrenAlongAxis interpolates over from turning negative.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    RectTransform* self = rectTransform();
    if (!self) return;
    float size = self->rect().size()[axis];
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignment = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical != (axis == 1);
    // Reversing a copy leaves m_rectChildren in its order for the other passes.
    std::vector<RectTransform*> children = m_rectChildren;
    if (reverseArrangement) std::reverse(children.begin(), children.end());

    if (alongOtherAxis) {
        float innerSize = size - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            float scale = useScale ? child->localScale()[axis] : 1.0f;
            // With size 100 and padding 20, the inner size is 80: a child with minimum 10 and
            // preferred 50 gets 50, or 80 if flexible. A minimum of 90 wins over the inner size,
            // so that child runs into the padding.
            float required = Mathf::Clamp(innerSize, min, flexible > 0 ? size : preferred);
            float start = GetStartOffset(axis, required * scale);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required, scale);
            } else {
                // The child keeps its size and the spare room is split by the alignment: 80
                // required, a child of 50 and alignment 0.5 shift it by 15.
                float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell, scale);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float flexibleMultiplier = 0;
    float surplus = size - GetTotalPreferredSize(axis);
    // Surplus goes one of two ways. If nobody is flexible, the whole block is moved by the
    // alignment; otherwise it starts at the padding and flexible children absorb the rest. A
    // surplus of 60 over a flexible total of 3 gives 20 per unit, so a child with flexible 2 grows
    // by 40.
    if (surplus > 0) {
        if (GetTotalFlexibleSize(axis) == 0)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) -
                                           static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical()));
        else if (GetTotalFlexibleSize(axis) > 0)
            flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    float minMaxLerp = 0;
    // Equal totals would divide by zero, so the factor stays 0. Totals of 100 and 200 in a size of
    // 150 give 0.5, halfway between minimum and preferred. Below the total minimum it clamps to 0,
    // and children overflow rather than shrink further.
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float scale = useScale ? child->localScale()[axis] : 1.0f;
        float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize, scale);
        } else {
            float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell, scale);
        }
        // The child is given its unscaled size but takes up the scaled one, matching the scaled
        // totals from CalcAlongAxis. A size of 50 at scale 2 with spacing 5 advances by 105.
        pos += childSize * scale + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::Bind(lua::ClassBuilder<HorizontalOrVerticalLayoutGroup>& c) {
    c.Base<LayoutGroup>();
    c.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    c.Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
    c.Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
    c.Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
    c.Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
    c.Field("childScaleWidth", &HorizontalOrVerticalLayoutGroup::childScaleWidth);
    c.Field("childScaleHeight", &HorizontalOrVerticalLayoutGroup::childScaleHeight);
    c.Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

// The row and column classes only fix the direction, so registering the base is all their bindings
// do.
void HorizontalLayoutGroup::Bind(lua::ClassBuilder<HorizontalLayoutGroup>& c) {
    c.Base<HorizontalOrVerticalLayoutGroup>();
}

void VerticalLayoutGroup::Bind(lua::ClassBuilder<VerticalLayoutGroup>& c) {
    c.Base<HorizontalOrVerticalLayoutGroup>();
}

} // namespace engine
