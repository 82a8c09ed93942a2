/*
 * Converts between hue, saturation and value and RGB channels. Both directions split the hue
 * circle into six sectors and scale it so that a full turn is 1. Neither function keeps state.
 */
#include "engine/math/Color.h"

#include <cmath>

namespace engine {

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    Color result(v, v, v, 1.0f);
    if (s != 0.0f && v != 0.0f) {
        // Repeat can return exactly 1 for a hue a hair below 0; that makes sector 6, which the
        // default case treats like sector 0. Hue 0.5 with s and v at 1 gives index 3, f 0 and q 1,
        // so (0, 1, 1), cyan.
        float sector = Mathf::Repeat(h, 1.0f) * 6.0f;
        int index = static_cast<int>(std::floor(sector));
        float f = sector - static_cast<float>(index);
        float p = v * (1.0f - s);
        float q = v * (1.0f - s * f);
        float t = v * (1.0f - s * (1.0f - f));
        switch (index) {
            case 1: result = Color(q, v, p); break;
            case 2: result = Color(p, v, t); break;
            case 3: result = Color(p, q, v); break;
            case 4: result = Color(t, p, v); break;
            case 5: result = Color(v, p, q); break;
            default: result = Color(v, t, p); break;
        }
    }
    if (!hdr) {
        result.r = Mathf::Clamp01(result.r);
        result.g = Mathf::Clamp01(result.g);
        result.b = Mathf::Clamp01(result.b);
    }
    return result;
}

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    float max = Mathf::Max(Mathf::Max(rgb.r, rgb.g), rgb.b);
    float min = Mathf::Min(Mathf::Min(rgb.r, rgb.g), rgb.b);
    float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    // Greys have no hue, so 0 is answered before the divisions by delta; s and v are already set.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    if (max == rgb.r)
        h = (rgb.g - rgb.b) / delta;
    else if (max == rgb.g)
        h = 2.0f + (rgb.b - rgb.r) / delta;
    else
        h = 4.0f + (rgb.r - rgb.g) / delta;
    h /= 6.0f;
    // Magenta (1, 0, 1) matches red first and gives -1, then -1/6, which wraps to 5/6.
    if (h < 0.0f) h += 1.0f;
}

} // namespace engine
