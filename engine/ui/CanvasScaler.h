#pragma once
// Sets the scale factor of the root canvas on its object, so that the UI keeps its size across screens.
#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Canvas;

class CanvasScaler : public UIBehaviour {
public:
    static void Bind(engine::lua::ClassBuilder<CanvasScaler>& c);
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float referencePixelsPerUnit = 100.0f;
    // ConstantPixelSize.
    float scaleFactor = 1.0f;
    // ScaleWithScreenSize: the screen size the layout was made for, and how to weigh width against height
    // (0 follows the width, 1 the height, between them a logarithmic blend).
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;
    // ConstantPhysicalSize.
    Unit physicalUnit = Unit::Points;
    float fallbackScreenDPI = 96.0f;
    float defaultSpriteDPI = 96.0f;
    // World-space canvases.
    float dynamicPixelsPerUnit = 1.0f;

    // The scale the current screen asks for in this mode.
    float ComputeScaleFactor() const;
    // Applies it to the canvas; the frame does this every frame.
    void Handle();

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void VisitFields(V& v) {
        v("uiScaleMode", uiScaleMode);
        v("referencePixelsPerUnit", referencePixelsPerUnit);
        v("scaleFactor", scaleFactor);
        v("referenceResolution", referenceResolution);
        v("screenMatchMode", screenMatchMode);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("physicalUnit", physicalUnit);
        v("fallbackScreenDPI", fallbackScreenDPI);
        v("defaultSpriteDPI", defaultSpriteDPI);
        v("dynamicPixelsPerUnit", dynamicPixelsPerUnit);
    }

private:
    Canvas* canvas() const;
};

} // namespace engine
