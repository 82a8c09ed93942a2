#pragma once
// A colour with byte channels, as stored in textures and written in HTML hex.
#include <cstdint>
#include <stdexcept>

#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"

namespace engine {

struct Color32 {
    static void Bind(engine::lua::ClassBuilder<Color32>& c);

    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel is clamped to 0..1 and rounded to the nearest of 0..255 (halves to even).
    Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    constexpr operator Color() const { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

    std::uint8_t& operator[](int index) {
        switch (index) {
            case 0: return r;
            case 1: return g;
            case 2: return b;
            case 3: return a;
            default: throw std::out_of_range("Invalid Color32 index!");
        }
    }
    std::uint8_t operator[](int index) const { return const_cast<Color32&>(*this)[index]; }

    static Color32 LerpUnclamped(const Color32& x, const Color32& y, float t) {
        return Color32(Lerp8(x.r, y.r, t), Lerp8(x.g, y.g, t), Lerp8(x.b, y.b, t), Lerp8(x.a, y.a, t));
    }
    static Color32 Lerp(const Color32& x, const Color32& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }

    static std::uint8_t ToByte(float channel) {
        return static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(channel) * 255.0f));
    }

private:
    // Truncates like a byte cast, but saturates instead of wrapping when t leaves 0..1.
    static std::uint8_t Lerp8(std::uint8_t from, std::uint8_t to, float t) {
        float v = from + (to - from) * t;
        return static_cast<std::uint8_t>(Mathf::Clamp(v, 0.0f, 255.0f));
    }
};

constexpr bool operator==(const Color32& x, const Color32& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

} // namespace engine
