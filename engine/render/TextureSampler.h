#pragma once
// Reads a texture's texels at texture coordinates, by its filter and wrap modes, for any texture kind that
// holds pixels in memory (pictures, render textures, device-camera feeds).
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/assets/Texture.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"

namespace engine {

namespace detail {
constexpr std::array<float, 256> MakeByteToFloat() {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<float>(i) / 255.0f;
    return t;
}
inline constexpr std::array<float, 256> BYTE_TO_FLOAT = MakeByteToFloat();
} // namespace detail

class TextureSampler {
public:
    // Without a texture every sample is white, so an untextured draw shows its colours.
    TextureSampler() = default;
    // scale and offset are the material's transform of this texture property: uv' = uv * scale + offset.
    explicit TextureSampler(const Texture* texture, const Vector2& scale = Vector2(1.0f, 1.0f),
                            const Vector2& offset = Vector2(0.0f, 0.0f));

    bool hasTexture() const { return m_pixels != nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool bilinear() const { return m_bilinear; }
    // The texture sampled (none: white samples) and the material's transform of its coordinates.
    const Texture* texture() const { return m_texture; }
    const Vector2& scale() const { return m_scale; }
    const Vector2& offset() const { return m_offset; }
    TextureWrapMode wrap() const { return m_wrap; }

    inline Color Sample(float u, float v) const;
    Color Sample(const Vector2& uv) const { return Sample(uv.x, uv.y); }
    // The texel at whole coordinates, wrapped.
    Color Texel(int x, int y) const {
        if (!m_pixels) return Color::white;
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(m_width)) x = Wrap(x, m_width);
        if (static_cast<unsigned>(y) >= static_cast<unsigned>(m_height)) y = Wrap(y, m_height);
        return ToColor(m_pixels[static_cast<std::size_t>(y) * m_width + x]);
    }

    // The pixels a texture holds now; false for a kind without pixels or an empty texture.
    static bool PixelsOf(const Texture* texture, const Color32*& pixels, int& width, int& height);
    // The same with a count that changes whenever the pixels do (with the pointer and the size it tells whether
    // a copy of them is current).
    static bool PixelsOf(const Texture* texture, const Color32*& pixels, int& width, int& height,
                         std::uint64_t& version);

    // Byte channel to float, as Color32 converts.
    static float ToFloat(std::uint8_t channel) { return detail::BYTE_TO_FLOAT[channel]; }
    static Color ToColor(const Color32& c) {
        return Color(detail::BYTE_TO_FLOAT[c.r], detail::BYTE_TO_FLOAT[c.g], detail::BYTE_TO_FLOAT[c.b],
                     detail::BYTE_TO_FLOAT[c.a]);
    }

private:
    int Wrap(int v, int size) const;
    // floor without a library call, for values well inside the int range.
    static int FloorToInt(float f) {
        int i = static_cast<int>(f);
        return static_cast<float>(i) > f ? i - 1 : i;
    }

    const Texture* m_texture = nullptr;
    const Color32* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_bilinear = false;
    TextureWrapMode m_wrap = TextureWrapMode::Repeat;
    Vector2 m_scale{1.0f, 1.0f};
    Vector2 m_offset{0.0f, 0.0f};
};

// Inline: the rasteriser calls this for every pixel it draws.
inline Color TextureSampler::Sample(float u, float v) const {
    if (!m_pixels) return Color::white;
    u = u * m_scale.x + m_offset.x;
    v = v * m_scale.y + m_offset.y;
    if (!std::isfinite(u) || !std::isfinite(v)) return Color::clear;
    float fx = u * static_cast<float>(m_width);
    float fy = v * static_cast<float>(m_height);
    // Far outside coordinates wrap the same as near ones; keeping them small keeps the int conversion defined.
    constexpr float LIMIT = 1 << 24;
    fx = fx < -LIMIT ? -LIMIT : (fx > LIMIT ? LIMIT : fx);
    fy = fy < -LIMIT ? -LIMIT : (fy > LIMIT ? LIMIT : fy);
    if (!m_bilinear) return Texel(FloorToInt(fx), FloorToInt(fy));
    fx -= 0.5f;
    fy -= 0.5f;
    int x0 = FloorToInt(fx), y0 = FloorToInt(fy);
    float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    // A sample a hair off a texel centre (a picture drawn one to one) is that texel: the other weights could
    // not change a byte.
    constexpr float SNAP = 1e-4f;
    if (tx < SNAP) tx = 0;
    else if (tx > 1 - SNAP) {
        tx = 0;
        ++x0;
    }
    if (ty < SNAP) ty = 0;
    else if (ty > 1 - SNAP) {
        ty = 0;
        ++y0;
    }
    Color c00 = Texel(x0, y0);
    if (tx == 0.0f && ty == 0.0f) return c00;
    if (ty == 0.0f) return Color::LerpUnclamped(c00, Texel(x0 + 1, y0), tx);
    if (tx == 0.0f) return Color::LerpUnclamped(c00, Texel(x0, y0 + 1), ty);
    Color bottom = Color::LerpUnclamped(c00, Texel(x0 + 1, y0), tx);
    Color top = Color::LerpUnclamped(Texel(x0, y0 + 1), Texel(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(bottom, top, ty);
}

} // namespace engine
