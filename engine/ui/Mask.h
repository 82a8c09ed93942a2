#pragma once
// Clips the graphics below it to the rect of its object, whose graphic gives the mask's shape; the mask's own
// graphic is drawn only when showMaskGraphic is set. Headless, the shape is the rect.
#include "engine/lua/BindFwd.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic;

class Mask : public UIBehaviour, public ICanvasRaycastFilter {
public:
    static void Bind(engine::lua::ClassBuilder<Mask>& c);
    bool showMaskGraphic() const { return m_showMaskGraphic; }
    void SetShowMaskGraphic(bool value);
    Graphic* graphic() const;
    // A mask clips only while it is active and its object has a graphic.
    bool MaskEnabled() const;

    bool IsRaycastLocationValid(const Vector2& screenPoint, const Component* eventCamera) const override;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void VisitFields(V& v) {
        v("showMaskGraphic", m_showMaskGraphic);
    }

private:
    bool m_showMaskGraphic = true;
};

} // namespace engine
