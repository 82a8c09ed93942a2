#pragma once
// A graphic that masks above it clip: outside their rect it is not hit, and entirely outside it is culled.
#include "engine/lua/BindFwd.h"
#include "engine/runtime/Event.h"
#include "engine/ui/Graphic.h"

namespace engine {

class MaskableGraphic : public Graphic {
public:
    static void Bind(engine::lua::ClassBuilder<MaskableGraphic>& c);
    bool maskable() const { return m_maskable; }
    void SetMaskable(bool value);
    // Set on the graphic of a Mask's object.
    bool isMaskingGraphic = false;
    bool culledByMask() const { return m_culledByMask; }
    // Raised with true when the graphic moved entirely outside its masks, with false when it came back.
    Event<bool> onCullStateChanged;

    // The canvas update tells the graphic its mask rect (root canvas space) every frame.
    void SetClipping(bool clipped, const Rect& clipRect, bool outside);

    void OnDisable() override;

    template <class V>
    void VisitFields(V& v) {
        Graphic::VisitFields(v);
        v("maskable", m_maskable);
    }

private:
    bool m_maskable = true;
    bool m_culledByMask = false;
};

} // namespace engine
