/*
 * Applies the shared layout code of its base to a vertical stack: axis 0 is the width, axis 1 the
 * height, and true selects vertical stacking in both the measuring and the placing steps.
 */
#pragma once
// Children one below the other from the top.
#include "engine/lua/BindFwd.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static void Bind(engine::lua::ClassBuilder<VerticalLayoutGroup>& c);
    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, true);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

} // namespace engine
