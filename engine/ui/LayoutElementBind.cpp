#include "engine/lua/ClassBuilder.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

// Scripts see the sizes under their layout names; negative values leave a size to the other components.
void LayoutElement::Bind(lua::ClassBuilder<LayoutElement>& c) {
    c.Base<UIBehaviour>();
    c.Field("ignoreLayout", &LayoutElement::ignoreLayoutValue);
    c.Field("minWidth", &LayoutElement::minWidthValue);
    c.Field("minHeight", &LayoutElement::minHeightValue);
    c.Field("preferredWidth", &LayoutElement::preferredWidthValue);
    c.Field("preferredHeight", &LayoutElement::preferredHeightValue);
    c.Field("flexibleWidth", &LayoutElement::flexibleWidthValue);
    c.Field("flexibleHeight", &LayoutElement::flexibleHeightValue);
    c.Field("layoutPriority", &LayoutElement::priority);
}

} // namespace engine
