/*
 * Passes isVertical as false throughout, so children stack along axis 0 and share axis 1 as the
 * cross axis.
 */
#pragma once
// Children side by side from left to right.
#include "engine/lua/BindFwd.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static void Bind(engine::lua::ClassBuilder<HorizontalLayoutGroup>& c);
    // Only this pass calls the LayoutGroup base first; the vertical pass goes straight to
    // measuring.
    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, false);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

} // namespace engine
