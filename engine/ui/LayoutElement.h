/*
 * Holds plain numbers that the layout getters return unchanged, so an edit shows up the next time
 * layout asks.
 */
#pragma once
// Overrides the sizes its object reports to layout; a negative value leaves that size to the other
// components (images, texts, groups). Its priority (1) beats theirs (0).
#include "engine/lua/BindFwd.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    static void Bind(engine::lua::ClassBuilder<LayoutElement>& c);
    // Read by the parent LayoutGroup when it collects children; one enabled ignorer returning true
    // is enough, whatever its priority.
    bool ignoreLayoutValue = false;
    // Zero is a real size and overrides the others; only a negative value is passed over by
    // LayoutUtility.
    float minWidthValue = -1;
    float minHeightValue = -1;
    float preferredWidthValue = -1;
    float preferredHeightValue = -1;
    float flexibleWidthValue = -1;
    float flexibleHeightValue = -1;
    // Compared per size, not per component: this element can win the width while its negative
    // height falls through to an image. On equal priority the larger value wins.
    int priority = 1;

    bool ignoreLayout() const override { return ignoreLayoutValue; }
    float minWidth() const override { return minWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }

    template <class V>
    void VisitFields(V& v) {
        v("ignoreLayout", ignoreLayoutValue);
        v("minWidth", minWidthValue);
        v("minHeight", minHeightValue);
        v("preferredWidth", preferredWidthValue);
        v("preferredHeight", preferredHeightValue);
        v("flexibleWidth", flexibleWidthValue);
        v("flexibleHeight", flexibleHeightValue);
        v("layoutPriority", priority);
    }
};

} // namespace engine
