/*
 * Finds a UI component's rect transform by casting its object's transform, which gives null for
 * another kind of transform, and binds the base members for scripts.
 */
#include "engine/ui/UIBehaviour.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* UIBehaviour::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void UIBehaviour::Bind(lua::ClassBuilder<UIBehaviour>& c) {
    c.Base<Component>();
    c.Method("IsActive", &UIBehaviour::IsActive);
    c.Method("IsDestroyed", &UIBehaviour::IsDestroyed);
    c.Property("rectTransform", &UIBehaviour::rectTransform);
}

} // namespace engine
