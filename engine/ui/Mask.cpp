/*
 * Makes the graphic on the same object a masking one while this component is enabled, and limits
 * pointer hits to the object's rect. The graphic is looked up on each use instead of being kept,
 * so MaskEnabled follows one that is added or removed later, while OnEnable and OnDisable flag
 * only the one present when they run.
 */
#include "engine/ui/Mask.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

Graphic* Mask::graphic() const { return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr; }

bool Mask::MaskEnabled() const { return IsActive() && graphic() != nullptr; }

void Mask::SetShowMaskGraphic(bool value) {
    if (value == m_showMaskGraphic) return;
    m_showMaskGraphic = value;
    if (Graphic* g = graphic()) g->SetMaterialDirty();
}

bool Mask::IsRaycastLocationValid(const Vector2& screenPoint, const Component* eventCamera) const {
    // A mask that is off filters nothing, so it lets the point through.
    if (!isActiveAndEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera);
}

void Mask::OnEnable() {
    // Only a MaskableGraphic carries the flag; with another kind of graphic, or none, nothing is
    // marked.
    if (auto* g = dynamic_cast<MaskableGraphic*>(graphic())) {
        g->isMaskingGraphic = true;
        g->SetMaterialDirty();
    }
}

void Mask::OnDisable() {
    if (auto* g = dynamic_cast<MaskableGraphic*>(graphic())) {
        g->isMaskingGraphic = false;
        g->SetMaterialDirty();
    }
}

void Mask::Bind(lua::ClassBuilder<Mask>& c) {
    c.Base<UIBehaviour>();
    c.Property("showMaskGraphic", &Mask::showMaskGraphic, &Mask::SetShowMaskGraphic);
    c.Property("graphic", &Mask::graphic);
    c.Method("MaskEnabled", &Mask::MaskEnabled);
}

} // namespace engine
