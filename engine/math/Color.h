/*
 * Holds the float colour type with its arithmetic, blending and named constants. Colours convert
 * implicitly to and from Vector4, and equality goes through that conversion. The operators and the
 * Lerp functions treat alpha like the other channels, while grayscale, maxColorComponent and
 * RGBToHSV ignore it. The compound operators are built on the binary ones, so a change to a binary
 * operator reaches both.
 */
#pragma once
// A linear RGBA colour with float channels, nominally 0..1 (HDR values above 1 are kept).
#include <stdexcept>

#include "engine/lua/BindFwd.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Color {
    static void Bind(engine::lua::ClassBuilder<Color>& c);

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Alpha starts at 0, so a default Color has the channels of clear, whereas the three-float
    // constructor gives alpha 1.
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1.0f) {}
    constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr operator Vector4() const { return Vector4(r, g, b, a); }

    // Declared without constexpr because Color is still incomplete at this point; the definitions
    // after the struct make them constant expressions.
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color white;
    static const Color black;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear;

    // Returns a reference so that the channel can be assigned; an index outside 0..3 throws.
    float& operator[](int index) {
        switch (index) {
            case 0: return r;
            case 1: return g;
            case 2: return b;
            case 3: return a;
            default: throw std::out_of_range("Invalid Color index!");
        }
    }
    // Reuses the switch above. The cast leads to no write, as the channel is handed back by value.
    float operator[](int index) const { return const_cast<Color&>(*this)[index]; }

    // Perceived brightness.
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // Can exceed 1 for an HDR colour: (2, 0.5, 0) gives 2.
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

    // A t outside 0..1 extrapolates: a channel going from 0.2 to 0.6 reaches 0.8 at t 1.5, where
    // Lerp stops at 0.6.
    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return Color(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t);
    }
    static constexpr Color Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }

    // Hue, saturation and value all in 0..1; without hdr the result is clamped to 0..1.
    static Color HSVToRGB(float h, float s, float v, bool hdr = true);
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
};

inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
// Not full yellow: green is 235/255 and blue 4/255, so Color32 gives (255, 235, 4), while the HTML
// name "yellow" parses to (255, 255, 0).
inline constexpr Color Color::yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
// As a byte, 0.5 becomes 127.5, which rounds to the even 128.
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

constexpr Color operator+(const Color& x, const Color& y) { return Color(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a); }
constexpr Color operator-(const Color& x, const Color& y) { return Color(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a); }
// Channel by channel, as a tint.
constexpr Color operator*(const Color& x, const Color& y) { return Color(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a); }
// Alpha is scaled too: white * 0.5f has alpha 0.5.
constexpr Color operator*(const Color& c, float d) { return Color(c.r * d, c.g * d, c.b * d, c.a * d); }
constexpr Color operator*(float d, const Color& c) { return c * d; }
constexpr Color operator/(const Color& c, float d) { return Color(c.r / d, c.g / d, c.b / d, c.a / d); }
// The sum is complete before x is written, so x += x works.
constexpr Color& operator+=(Color& x, const Color& y) { return x = x + y; }
constexpr Color& operator-=(Color& x, const Color& y) { return x = x - y; }
constexpr Color& operator*=(Color& x, const Color& y) { return x = x * y; }
constexpr Color& operator*=(Color& x, float d) { return x = x * d; }
// Equal within the vector tolerance.
constexpr bool operator==(const Color& x, const Color& y) { return Vector4(x) == Vector4(y); }

} // namespace engine
