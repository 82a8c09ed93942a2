#pragma once
// Clips the graphics below it to its rect (shrunk by padding: left, bottom, right, top); needs no graphic.
#include "engine/lua/BindFwd.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectMask2D : public UIBehaviour, public ICanvasRaycastFilter {
public:
    static void Bind(engine::lua::ClassBuilder<RectMask2D>& c);
    Vector4 padding;

    // The clip rect in the root canvas's local space, padding applied.
    Rect canvasRect() const;
    bool IsRaycastLocationValid(const Vector2& screenPoint, const Component* eventCamera) const override;

    template <class V>
    void VisitFields(V& v) {
        v("padding", padding);
    }
};

} // namespace engine
