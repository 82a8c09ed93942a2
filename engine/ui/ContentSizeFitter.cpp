/*
 * Resizes the component's own rect, one axis at a time, to the minimum or preferred size that
 * LayoutUtility reports for it. Enabling and disabling the component registers it with
 * LayoutRebuilder and takes it out again; the sizing itself happens in Fit, reached through the
 * two SetLayout overrides.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::OnEnable() { LayoutRebuilder::Register(this); }
void ContentSizeFitter::OnDisable() { LayoutRebuilder::Unregister(this); }

// Axis 0 is horizontal; any other value is treated as vertical.
void ContentSizeFitter::Fit(int axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    RectTransform* rt = rectTransform();
    if (mode == FitMode::Unconstrained || !rt) return;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    // Exact comparison on purpose: a rect already at the wanted size is not written again.
    if (rt->rect().size()[axis] == size) return;
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::Bind(lua::ClassBuilder<ContentSizeFitter>& c) {
    c.Base<UIBehaviour>();
    c.Enum<FitMode>("FitMode", {{"Unconstrained", FitMode::Unconstrained}, {"MinSize", FitMode::MinSize},
                                {"PreferredSize", FitMode::PreferredSize}});
    c.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
    c.Field("verticalFit", &ContentSizeFitter::verticalFit);
}

} // namespace engine
