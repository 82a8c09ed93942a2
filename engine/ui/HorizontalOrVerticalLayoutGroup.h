#pragma once
// Lays children out in a row or a column with spacing. Along the layout axis children get sizes between
// their minimum and preferred sizes and share the surplus by their flexible sizes; across it they fill the
// padded rect when flexible, else take their preferred size. Without childControl a child keeps its size and
// is only placed; childForceExpand makes every child at least flexible 1.
#include "engine/lua/BindFwd.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    static void Bind(engine::lua::ClassBuilder<HorizontalOrVerticalLayoutGroup>& c);
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childScaleWidth = false;
    bool childScaleHeight = false;
    bool reverseArrangement = false;

    template <class V>
    void VisitFields(V& v) {
        LayoutGroup::VisitFields(v);
        v("spacing", spacing);
        v("childForceExpandWidth", childForceExpandWidth);
        v("childForceExpandHeight", childForceExpandHeight);
        v("childControlWidth", childControlWidth);
        v("childControlHeight", childControlHeight);
        v("childScaleWidth", childScaleWidth);
        v("childScaleHeight", childScaleHeight);
        v("reverseArrangement", reverseArrangement);
    }

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool childForceExpand, float& min,
                       float& preferred, float& flexible) const;
};

} // namespace engine
