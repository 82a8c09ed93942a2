/*
 * Applies the verdict of the masks above to the canvas renderer: a clip rect while partly visible,
 * a cull flag once entirely outside. m_culledByMask remembers the last verdict, so listeners hear
 * only of changes although SetClipping is called every frame.
 */
#include "engine/ui/MaskableGraphic.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/ui/EventListenersBind.h"

namespace engine {

void MaskableGraphic::SetMaskable(bool value) {
    if (value == m_maskable) return;
    m_maskable = value;
    // Drops the clip rect and the mask's cull at once, without waiting for the next canvas update.
    if (!value) SetClipping(false, Rect(), false);
    SetMaterialDirty();
}

void MaskableGraphic::SetClipping(bool clipped, const Rect& clipRect, bool outside) {
    if (!m_maskable) {
        clipped = false;
        outside = false;
    }
    if (clipped)
        m_canvasRenderer.EnableRectClipping(clipRect);
    else
        m_canvasRenderer.DisableRectClipping();
    if (outside == m_culledByMask) return;
    // Only a change of the mask's verdict touches the cull flag, so a cull set by other code stays.
    m_culledByMask = outside;
    m_canvasRenderer.cull = outside;
    onCullStateChanged.Invoke(outside);
    if (!outside) SetVerticesDirty();
}

void MaskableGraphic::OnDisable() {
    Graphic::OnDisable();
    // The cull is lifted without raising onCullStateChanged. Since the verdict is forgotten too, a
    // graphic still outside after it is enabled again counts as changed and raises true.
    if (m_culledByMask) {
        m_culledByMask = false;
        m_canvasRenderer.cull = false;
    }
}

void MaskableGraphic::Bind(lua::ClassBuilder<MaskableGraphic>& c) {
    c.Base<Graphic>();
    c.Property("maskable", &MaskableGraphic::maskable, &MaskableGraphic::SetMaskable);
    c.Field("isMaskingGraphic", &MaskableGraphic::isMaskingGraphic);
    c.Property("culledByMask", &MaskableGraphic::culledByMask);
    ListenersProperty(c, "onCullStateChanged", &MaskableGraphic::onCullStateChanged);
}

} // namespace engine
