// The script face of the colour value types and the HTML colour texts.
#include "engine/lua/ClassBuilder.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/ColorUtility.h"
#include "engine/math/MathText.h"

namespace engine {

// The entries forward to the C++ type, so rules such as clamping and tolerance live in Color
// itself. A name registered more than once stands for overloads with different parameter lists.
void Color::Bind(lua::ClassBuilder<Color>& c) {
    c.ValueType();
    c.Constructor<>();
    c.Constructor<float, float, float>();
    c.Constructor<float, float, float, float>();
    // Uses Color32's conversion operator, which divides each byte by 255: 128 becomes about 0.502.
    c.Constructor([](const Color32& c32) { return Color(c32); });
    c.Field("r", &Color::r);
    c.Field("g", &Color::g);
    c.Field("b", &Color::b);
    c.Field("a", &Color::a);
    // These getters return copies, so changing a channel of the result does not alter the shared
    // constant.
    c.StaticProperty("red", [] { return Color::red; });
    c.StaticProperty("green", [] { return Color::green; });
    c.StaticProperty("blue", [] { return Color::blue; });
    c.StaticProperty("white", [] { return Color::white; });
    c.StaticProperty("black", [] { return Color::black; });
    c.StaticProperty("yellow", [] { return Color::yellow; });
    c.StaticProperty("cyan", [] { return Color::cyan; });
    c.StaticProperty("magenta", [] { return Color::magenta; });
    c.StaticProperty("gray", [] { return Color::gray; });
    c.StaticProperty("grey", [] { return Color::grey; });
    c.StaticProperty("clear", [] { return Color::clear; });
    c.Property("grayscale", &Color::grayscale);
    c.Property("maxColorComponent", &Color::maxColorComponent);
    // Both directions use operator[], so an index outside 0..3 throws std::out_of_range.
    c.Indexer([](const Color& x, int i) { return x[i]; }, [](Color& x, int i, float v) { x[i] = v; });
    c.Static("Lerp", &Color::Lerp);
    c.Static("LerpUnclamped", &Color::LerpUnclamped);
    // A default argument is not part of a function pointer, so the three-argument form needs this
    // lambda; it leaves hdr true and the result unclamped.
    c.Static("HSVToRGB", [](float h, float s, float v) { return Color::HSVToRGB(h, s, v); });
    c.Static("HSVToRGB", &Color::HSVToRGB);
    c.Static("RGBToHSV", &Color::RGBToHSV); // (h, s, v)
    c.Meta("__add", [](const Color& x, const Color& y) { return x + y; });
    c.Meta("__sub", [](const Color& x, const Color& y) { return x - y; });
    c.Meta("__mul", [](const Color& x, const Color& y) { return x * y; });
    c.Meta("__mul", [](const Color& x, float d) { return x * d; });
    // Lets the number stand on the left; the product is the same either way round.
    c.Meta("__mul", [](float d, const Color& x) { return x * d; });
    c.Meta("__div", [](const Color& x, float d) { return x / d; });
    // Compares within the vector tolerance, whereas Color32 below compares its bytes exactly.
    c.Meta("__eq", [](const Color& x, const Color& y) { return x == y; });
    c.Meta("__tostring", [](const Color& x) { return mathtext::Format("RGBA(%.3f, %.3f, %.3f, %.3f)", x.r, x.g, x.b, x.a); });
}

// The Lerp functions bound here truncate each channel, while construction from a Color rounds:
// halfway between 0 and 255 is 127 by Lerp, but a float channel of 0.5 becomes 128.
void Color32::Bind(lua::ClassBuilder<Color32>& c) {
    c.ValueType();
    c.Constructor<>();
    c.Constructor<std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t>();
    c.Constructor([](const Color& colour) { return Color32(colour); });
    c.Field("r", &Color32::r);
    c.Field("g", &Color32::g);
    c.Field("b", &Color32::b);
    c.Field("a", &Color32::a);
    c.Indexer([](const Color32& x, int i) { return x[i]; }, [](Color32& x, int i, std::uint8_t v) { x[i] = v; });
    c.Static("Lerp", &Color32::Lerp);
    c.Static("LerpUnclamped", &Color32::LerpUnclamped);
    c.Meta("__eq", [](const Color32& x, const Color32& y) { return x == y; });
    // The bytes are promoted to int in the variadic call, which suits %d.
    c.Meta("__tostring", [](const Color32& x) { return mathtext::Format("RGBA(%d, %d, %d, %d)", x.r, x.g, x.b, x.a); });
}

void ColorUtility::Bind(lua::ClassBuilder<ColorUtility>& c) {
    // (ok, colour); the colour is clear when the text does not read.
    c.Static("TryParseHtmlString", [](std::string_view text) {
        // The parser leaves its output untouched on failure, so this starting value is what a
        // script receives along with false.
        Color colour = Color::clear;
        bool ok = ColorUtility::TryParseHtmlString(text, colour);
        return std::make_tuple(ok, colour);
    });
    c.Static("ToHtmlStringRGB", &ColorUtility::ToHtmlStringRGB);
    c.Static("ToHtmlStringRGBA", &ColorUtility::ToHtmlStringRGBA);
}

} // namespace engine
