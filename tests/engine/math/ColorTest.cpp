/*
 * Tests colours as text, as bytes and as floats. Parsing and writing HTML strings meet in a round
 * trip, while the byte tests pin the rounding that the hex output depends on. The last test covers
 * blending and the conversion to HSV and back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/ColorUtility.h"

using namespace engine;

namespace engine {
// Sits in namespace engine so that gtest finds it by argument-dependent lookup and prints
// channels.
inline void PrintTo(const Color& c, std::ostream* os) { *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")"; }
} // namespace engine

// A short form doubles each digit, so 8 becomes 88 hex, or 136. Alpha is 255 when left out, and
// names ignore case. The name "green" is the HTML one with 128, not Color::green.
TEST(ColorHtml, ParsesHexAndNames) {
    struct Case {
        const char* text;
        Color32 expected;
    } cases[] = {
        {"#FF8000", {255, 128, 0, 255}}, {"#ff8000", {255, 128, 0, 255}},  {"#FF800080", {255, 128, 0, 128}},
        {"#F80", {255, 136, 0, 255}},    {"#F808", {255, 136, 0, 136}},    {"#000", {0, 0, 0, 255}},
        {"red", {255, 0, 0, 255}},       {"DarkBlue", {0, 0, 160, 255}},   {"lightblue", {173, 216, 230, 255}},
        {"orange", {255, 165, 0, 255}},  {"GREY", {128, 128, 128, 255}},   {"aqua", {0, 255, 255, 255}},
        {"brown", {165, 42, 42, 255}},   {"green", {0, 128, 0, 255}},      {"silver", {192, 192, 192, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Color parsed;
        ASSERT_TRUE(ColorUtility::TryParseHtmlString(c.text, parsed));
        EXPECT_EQ(Color32(parsed), c.expected);
    }
}

TEST(ColorHtml, RejectsMalformedInputAndKeepsTheColour) {
    // The last literal is split so that \0 does not absorb the 3 as an octal digit. Read as a C
    // string, it ends after "#12".
    const char* bad[] = {"", "#", "#12", "#12345", "#1234567", "#123456789", "#GG0000", "FF0000", "gray ",
                         " red", "rose", "#FF 000", "#-12", "#12\0" "3"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Starting from a known colour shows whether a failed parse wrote to its output.
        Color kept = Color::magenta;
        EXPECT_FALSE(ColorUtility::TryParseHtmlString(text, kept));
        EXPECT_EQ(kept, Color::magenta);
    }
    Color kept = Color::magenta;
    // The explicit length keeps the embedded NUL, giving seven characters like a valid #RRGGBB, so
    // only the digit check can reject it.
    EXPECT_FALSE(ColorUtility::TryParseHtmlString(std::string("#12\0" "456", 7), kept));
}

TEST(ColorHtml, WritesUpperCaseHexRoundedToBytes) {
    // 0.5 * 255 = 127.5 rounds up to 128, which is 80 in hex.
    EXPECT_EQ(ColorUtility::ToHtmlStringRGB(Color(1, 0.5f, 0)), "FF8000");
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color(1, 0.5f, 0, 0.25f)), "FF800040");
    // Channels outside 0 to 1 are clamped before conversion: 2 gives FF and -1 gives 00.
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color(2, -1, 0.2f, 1)), "FF0033FF");
    Color back;
    // The writer leaves out the #, which the parser requires.
    ASSERT_TRUE(ColorUtility::TryParseHtmlString("#" + ColorUtility::ToHtmlStringRGBA(Color::yellow), back));
    EXPECT_EQ(back, Color::yellow);
}

TEST(ColorBytes, ConversionRoundsToNearest) {
    struct Case {
        float channel;
        int byte;
    } cases[] = {{0, 0}, {1, 255}, {0.5f, 128}, {0.25f, 64}, {1.0f / 255, 1}, {0.6f / 255, 1}, {0.4f / 255, 0},
                 {-3, 0}, {7, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(Color32(Color(c.channel, 0, 0, 1)).r, c.byte);
    }
    Color fromBytes = Color32(255, 0, 51, 128);
    EXPECT_FLOAT_EQ(fromBytes.b, 0.2f);
    EXPECT_FLOAT_EQ(fromBytes.a, 128 / 255.0f);
}

TEST(ColorMath, LerpGrayscaleAndHsv) {
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3), Color::white);
    // Unclamped, 0 + 2 * 0.5 reaches 1 in each colour channel.
    EXPECT_EQ(Color::LerpUnclamped(Color::black, Color::gray, 2), Color::white);
    EXPECT_EQ(Color::red * Color(0.5f, 1, 1, 0.5f), Color(0.5f, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(Color::white.grayscale(), 1.0f);
    EXPECT_FLOAT_EQ(Color::red.grayscale(), 0.299f);
    struct Case {
        Color rgb;
        float h, s, v;
    } cases[] = {
        {Color::red, 0, 1, 1},         {Color::green, 1.0f / 3, 1, 1}, {Color::blue, 2.0f / 3, 1, 1},
        {Color::magenta, 5.0f / 6, 1, 1}, {Color(0.5f, 0.25f, 0.25f), 0, 0.5f, 0.5f}, {Color::gray, 0, 0, 0.5f},
        {Color::black, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.rgb));
        // Values no conversion should produce, so an output left unset fails.
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        EXPECT_EQ(Color::HSVToRGB(c.h, c.s, c.v), c.rgb);
    }
    // Hue is cyclic: 1 is red again, like 0.
    EXPECT_EQ(Color::HSVToRGB(1.0f, 1, 1), Color::red);
    // Without the HDR flag a value of 2 is cut to 1; with it, the channel keeps 2.
    EXPECT_EQ(Color::HSVToRGB(0.5f, 1, 2, false), Color::cyan);
    EXPECT_FLOAT_EQ(Color::HSVToRGB(0.5f, 1, 2, true).g, 2.0f);
}
