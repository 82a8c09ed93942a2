#pragma once
// The 32 x 32 soft round brush the painting benchmarks stamp: a texture for the components, its alphas and
// an 8-bit RGBA pixel for the plain loops that blend it by hand.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/Texture2D.h"

namespace benchsupport {

constexpr int BRUSH = 32;

// Opaque in the middle, smoothly clear towards the rim.
inline float BrushAlpha(int x, int y) {
    float d = std::hypot(x + 0.5f - BRUSH / 2.0f, y + 0.5f - BRUSH / 2.0f) / (BRUSH / 2.0f);
    float t = std::clamp((1.0f - d) / 0.5f, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// White with the brush's alpha.
inline std::shared_ptr<engine::Texture2D> MakeBrush() {
    auto brush = std::make_shared<engine::Texture2D>(BRUSH, BRUSH);
    std::vector<engine::Color> pixels;
    for (int y = 0; y < BRUSH; ++y)
        for (int x = 0; x < BRUSH; ++x) pixels.push_back(engine::Color(1, 1, 1, BrushAlpha(x, y)));
    brush->SetPixels(pixels);
    brush->Apply();
    return brush;
}

struct Rgba {
    std::uint8_t r, g, b, a;
};

inline std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

} // namespace benchsupport
