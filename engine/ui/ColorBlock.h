/*
 * Plain value type: each state has its own tint beside a shared multiplier and fade time, and the
 * member initialisers are the single source of the defaults.
 */
#pragma once
// The tints a selectable shows in each of its states, and how fast it fades between them.
#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"

namespace engine {

struct ColorBlock {
    static void Bind(engine::lua::ClassBuilder<ColorBlock>& c);

    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    // The one default with alpha below 1, so a disabled control is drawn about half transparent.
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;

    // Builds a fresh block from the initialisers above, so editing one of them changes this result
    // too.
    static ColorBlock defaultColorBlock() { return ColorBlock(); }

    template <class V>
    void VisitFields(V& v) {
        v("normalColor", normalColor);
        v("highlightedColor", highlightedColor);
        v("pressedColor", pressedColor);
        v("selectedColor", selectedColor);
        v("disabledColor", disabledColor);
        v("colorMultiplier", colorMultiplier);
        v("fadeDuration", fadeDuration);
    }
};

} // namespace engine
