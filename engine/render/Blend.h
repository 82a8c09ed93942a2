#pragma once
// How a drawn colour meets the colour already in the target; kernels combine their result with these.
#include "engine/math/Color.h"

namespace engine {

// The factor names and values a material's blend properties ("_SrcBlend", "_BlendSrc", ...) use.
enum class BlendMode {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

class Blend {
public:
    // Straight-alpha "over": rgb = src * a + dst * (1 - a), alpha = a + dst.a * (1 - a).
    static Color SourceOver(const Color& src, const Color& dst) {
        float k = 1.0f - src.a;
        return Color(src.r * src.a + dst.r * k, src.g * src.a + dst.g * k, src.b * src.a + dst.b * k,
                     src.a + dst.a * k);
    }
    // result = src * srcFactor + dst * dstFactor, the same factors for colour and alpha.
    static Color Factors(const Color& src, const Color& dst, BlendMode srcFactor, BlendMode dstFactor) {
        Color s = Factor(srcFactor, src, dst), d = Factor(dstFactor, src, dst);
        return Color(src.r * s.r + dst.r * d.r, src.g * s.g + dst.g * d.g, src.b * s.b + dst.b * d.b,
                     src.a * s.a + dst.a * d.a);
    }
    static Color Factor(BlendMode mode, const Color& src, const Color& dst) {
        switch (mode) {
        case BlendMode::Zero: return Color(0, 0, 0, 0);
        case BlendMode::One: return Color(1, 1, 1, 1);
        case BlendMode::DstColor: return dst;
        case BlendMode::SrcColor: return src;
        case BlendMode::OneMinusDstColor: return Color(1 - dst.r, 1 - dst.g, 1 - dst.b, 1 - dst.a);
        case BlendMode::SrcAlpha: return Color(src.a, src.a, src.a, src.a);
        case BlendMode::OneMinusSrcColor: return Color(1 - src.r, 1 - src.g, 1 - src.b, 1 - src.a);
        case BlendMode::DstAlpha: return Color(dst.a, dst.a, dst.a, dst.a);
        case BlendMode::OneMinusDstAlpha: return Color(1 - dst.a, 1 - dst.a, 1 - dst.a, 1 - dst.a);
        case BlendMode::SrcAlphaSaturate: {
            float f = src.a < 1 - dst.a ? src.a : 1 - dst.a;
            return Color(f, f, f, 1);
        }
        case BlendMode::OneMinusSrcAlpha: return Color(1 - src.a, 1 - src.a, 1 - src.a, 1 - src.a);
        }
        return Color(1, 1, 1, 1);
    }
};

} // namespace engine
