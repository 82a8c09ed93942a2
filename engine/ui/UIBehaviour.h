#pragma once
// The base of UI components: hooks the rect transform and canvas groups call when the layout around them
// changes.
#include "engine/lua/BindFwd.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform;

class UIBehaviour : public Component {
public:
    static void Bind(engine::lua::ClassBuilder<UIBehaviour>& c);
    virtual bool IsActive() const { return isActiveAndEnabled(); }
    bool IsDestroyed() const { return IsDestroyRequested() || !gameObject(); }
    RectTransform* rectTransform() const;

    // The object's rect changed size or pivot.
    virtual void OnRectTransformDimensionsChange() {}
    // The object or one above it moved to another parent.
    virtual void OnTransformParentChanged() {}
    virtual void OnCanvasHierarchyChanged() {}
    // A canvas group above changed its alpha, interactable or raycast flags.
    virtual void OnCanvasGroupChanged() {}
};

} // namespace engine
