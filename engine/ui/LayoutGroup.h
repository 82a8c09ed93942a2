#pragma once
// The base of layout groups: arranges the active children that do not ignore layout inside the padded rect,
// aligned by childAlignment, and reports the sizes the arrangement needs to its own parent's layout.
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectTransform;

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
public:
    static void Bind(engine::lua::ClassBuilder<LayoutGroup>& c);
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Collects the children; subclasses add their size calculation.
    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return m_totalMinSize[0]; }
    float preferredWidth() const override { return m_totalPreferredSize[0]; }
    float flexibleWidth() const override { return m_totalFlexibleSize[0]; }
    float minHeight() const override { return m_totalMinSize[1]; }
    float preferredHeight() const override { return m_totalPreferredSize[1]; }
    float flexibleHeight() const override { return m_totalFlexibleSize[1]; }
    int layoutPriority() const override { return 0; }

    const std::vector<RectTransform*>& rectChildren() const { return m_rectChildren; }

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void VisitFields(V& v) {
        v("padding", padding);
        v("childAlignment", childAlignment);
    }

protected:
    float GetTotalMinSize(int axis) const { return m_totalMinSize[axis]; }
    float GetTotalPreferredSize(int axis) const { return m_totalPreferredSize[axis]; }
    float GetTotalFlexibleSize(int axis) const { return m_totalFlexibleSize[axis]; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Where the children start on the axis so that requiredSpace sits aligned inside the padded rect.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    // Places a child from the top-left corner of this rect; only changed values are written.
    static void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float scaleFactor = 1.0f);
    static void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size, float scaleFactor);

    std::vector<RectTransform*> m_rectChildren;

private:
    float m_totalMinSize[2] = {0, 0};
    float m_totalPreferredSize[2] = {0, 0};
    float m_totalFlexibleSize[2] = {0, 0};
};

} // namespace engine
