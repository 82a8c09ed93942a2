/*
 * Works out a scale from the screen size or density and writes it, with the reference pixels per
 * unit, to the canvas on the same object. OnEnable registers the scaler and applies it at once;
 * after that the CanvasRegistry calls Handle each frame before it places the root canvases.
 * OnDisable puts fixed default values back on the canvas.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/lua/ClassBuilder.h"
#include "engine/math/Mathf.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRegistry.h"

namespace engine {
namespace {

// How many of the unit make an inch; an unknown unit counts as points.
float UnitsPerInch(CanvasScaler::Unit unit) {
    switch (unit) {
        case CanvasScaler::Unit::Centimeters: return 2.54f;
        case CanvasScaler::Unit::Millimeters: return 25.4f;
        case CanvasScaler::Unit::Inches: return 1.0f;
        case CanvasScaler::Unit::Points: return 72.0f;
        case CanvasScaler::Unit::Picas: return 6.0f;
    }
    return 72.0f;
}

} // namespace

Canvas* CanvasScaler::canvas() const { return gameObject() ? gameObject()->GetComponent<Canvas>() : nullptr; }

float CanvasScaler::ComputeScaleFactor() const {
    Canvas* c = canvas();
    // A world-space canvas does not follow the screen, so uiScaleMode is not consulted for it.
    if (c && c->renderMode() == RenderMode::WorldSpace) return dynamicPixelsPerUnit;
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize: return scaleFactor;
        case ScaleMode::ScaleWithScreenSize: {
            float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
            // Sizes of zero or less would break the divisions and logarithms below, so they count
            // as a neutral scale of 1.
            if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || sw <= 0 || sh <= 0) return 1.0f;
            switch (screenMatchMode) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    // Blending in log space keeps a match of 0.5 neutral between halving and doubling.
                    float logWidth = std::log2(sw / referenceResolution.x);
                    float logHeight = std::log2(sh / referenceResolution.y);
                    // With a reference of 800 by 600, a screen of 1600 by 600 and a match of 0.5,
                    // the logs are 1 and 0, the blend is 0.5 and the factor is about 1.41. A
                    // screen of 1600 by 300 has logs 1 and -1 and gives exactly 1.
                    float weighted = Mathf::Lerp(logWidth, logHeight, matchWidthOrHeight);
                    return std::pow(2.0f, weighted);
                }
                // The smaller ratio keeps the canvas at least as large as the reference both ways:
                // 1600 by 900 against 800 by 600 gives 1.5, a canvas of about 1067 by 600 units.
                case ScreenMatchMode::Expand:
                    return Mathf::Min(sw / referenceResolution.x, sh / referenceResolution.y);
                // The larger ratio keeps the canvas no larger than the reference: the same screen
                // gives 2 and a canvas of 800 by 450 units.
                case ScreenMatchMode::Shrink:
                    return Mathf::Max(sw / referenceResolution.x, sh / referenceResolution.y);
            }
            return 1.0f;
        }
        case ScaleMode::ConstantPhysicalSize: {
            float dpi = Screen::dpi() > 0 ? Screen::dpi() : fallbackScreenDPI;
            float target = UnitsPerInch(physicalUnit);
            // Pixels per physical unit: 96 dpi in points gives 96 / 72, about 1.33, so 72 canvas
            // units span one inch.
            return dpi / target;
        }
    }
    return 1.0f;
}

void CanvasScaler::Handle() {
    Canvas* c = canvas();
    // A scaler on a nested canvas does nothing, since only the root's scale factor counts.
    if (!c || !c->isRootCanvas()) return;
    float factor = ComputeScaleFactor();
    // A world-space canvas keeps its own scale factor and takes only the reference pixels per unit
    // below.
    if (c->renderMode() != RenderMode::WorldSpace) c->SetScaleFactor(factor);
    float ppu = referencePixelsPerUnit;
    if (uiScaleMode == ScaleMode::ConstantPhysicalSize && c->renderMode() != RenderMode::WorldSpace) {
        float target = UnitsPerInch(physicalUnit);
        // With 100 pixels per unit, points and a sprite density of 96 this gives 100 * 72 / 96 =
        // 75. A sprite density of zero or less counts as 96.
        ppu = referencePixelsPerUnit * target / (defaultSpriteDPI > 0 ? defaultSpriteDPI : 96.0f);
    }
    c->referencePixelsPerUnit = ppu;
}

void CanvasScaler::OnEnable() {
    if (CanvasRegistry* reg = CanvasRegistry::Current()) reg->Add(this);
    Handle();
}

void CanvasScaler::OnDisable() {
    // Existing rather than Current, so that disabling during teardown does not create a registry
    // again.
    if (CanvasRegistry* reg = CanvasRegistry::Existing()) reg->Remove(this);
    if (Canvas* c = canvas()) {
        // These are the Canvas class's own defaults; values the canvas held before the scaler ran
        // are not restored.
        c->SetScaleFactor(1.0f);
        c->referencePixelsPerUnit = 100.0f;
    }
}

void CanvasScaler::Bind(lua::ClassBuilder<CanvasScaler>& c) {
    c.Base<UIBehaviour>();
    c.Enum<ScaleMode>("ScaleMode", {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                    {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize},
                                    {"ConstantPhysicalSize", ScaleMode::ConstantPhysicalSize}});
    c.Enum<ScreenMatchMode>("ScreenMatchMode", {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                                {"Expand", ScreenMatchMode::Expand},
                                                {"Shrink", ScreenMatchMode::Shrink}});
    c.Enum<Unit>("Unit", {{"Centimeters", Unit::Centimeters}, {"Millimeters", Unit::Millimeters},
                          {"Inches", Unit::Inches}, {"Points", Unit::Points}, {"Picas", Unit::Picas}});
    // The settings are plain fields, so a script's change reaches the canvas only when Handle next
    // runs.
    c.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    c.Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
    c.Field("scaleFactor", &CanvasScaler::scaleFactor);
    c.Field("referenceResolution", &CanvasScaler::referenceResolution);
    c.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    c.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    c.Field("physicalUnit", &CanvasScaler::physicalUnit);
    c.Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI);
    c.Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI);
    c.Field("dynamicPixelsPerUnit", &CanvasScaler::dynamicPixelsPerUnit);
    c.Method("ComputeScaleFactor", &CanvasScaler::ComputeScaleFactor);
    c.Method("Handle", &CanvasScaler::Handle);
}

} // namespace engine
