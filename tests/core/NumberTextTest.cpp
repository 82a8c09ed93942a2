// Numbers as text independent of the process locale.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdint>
#include <cmath>
#include <limits>
#include <string>

#include "core/services/NumberText.h"

namespace {

// Starts from an empty string because AppendGeneral adds to the end of what it is given.
std::string General(float v) {
    std::string s;
    NumberText::AppendGeneral(s, v);
    return s;
}
std::string Fixed(float v) {
    std::string s;
    NumberText::AppendFixed(s, v, 6);
    return s;
}

// Runs the body under a locale whose decimal point is ',' when one is installed.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        // Passing nullptr asks for the current locale without changing it. The name is copied into
        // a string, since later setlocale calls may overwrite the buffer behind the pointer.
        const char* old = std::setlocale(LC_ALL, nullptr);
        m_old = old ? old : "C";
        // A name that is not installed makes setlocale return null and leaves the locale as it
        // was, so the loop can simply try the next one.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
            if (std::setlocale(LC_ALL, name)) {
                m_active = true;
                break;
            }
    }
    // Restoring in the destructor also covers a test that leaves early through a failed assertion
    // or a skip. Otherwise the comma would stay on for later tests.
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    bool Active() const { return m_active; }

private:
    std::string m_old;
    bool m_active = false;
};

TEST(NumberTextTest, WritesGeneralAndFixedFormsWithAPoint) {
    // The general form keeps seven significant digits: 1234567 fits, while 12345678 has eight and
    // becomes 1.234568E+07.
    const std::pair<float, const char*> general[] = {
        {0.9f, "0.9"},         {-0.9f, "-0.9"},          {1e-05f, "1E-05"},     {0.0001f, "0.0001"},
        {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"}, {0.0f, "0"},     {153.0f, "153"},
        {std::numeric_limits<float>::infinity(), "Infinity"}, {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    // The fixed form first cuts the value to seven digits and then fills up with zeros, so
    // 123456.789 gives 123456.800000. A tiny negative value rounds to zero but keeps its sign.
    const std::pair<float, const char*> fixed[] = {
        {0.0f, "0.000000"}, {2.0f, "2.000000"}, {-1.12f, "-1.120000"}, {4.47f, "4.470000"}, {0.52f, "0.520000"},
        {36.7f, "36.700000"}, {123456.789f, "123456.800000"}, {1e-05f, "0.000010"}, {-0.0000004f, "-0.000000"},
    };
    auto check = [&] {
        for (const auto& [v, text] : general) EXPECT_EQ(General(v), text);
        for (const auto& [v, text] : fixed) EXPECT_EQ(Fixed(v), text);
    };
    check();
    DecimalCommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale is installed (scripts/install-deps.sh adds de_DE.UTF-8)";
    // Confirms that the comma is really in force; without it the second check would merely repeat
    // the first.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    check();
}

// The fast path agrees with the exact conversion: the general form digit for digit, the fixed form with the
// float's seven significant digits (compared where no decimal is cut, so no rounding tie can differ).
TEST(NumberTextTest, FastFormsAgreeWithTheExactConversion) {
    // The start value is fixed and the unsigned arithmetic wraps, so each run tests the same
    // 200000 numbers and a failing k can be reproduced.
    std::uint32_t bits = 0x12345678u;
    for (int k = 0; k < 200000; ++k) {
        bits = bits * 1664525u + 1013904223u;
        // Divides a signed 32-bit number by a power of two from 1 to 2^30, which spreads the
        // values over many magnitudes and both signs.
        float v = static_cast<float>(static_cast<std::int32_t>(bits)) / static_cast<float>(1u << (bits % 31));
        char exact[64];
        auto [end, ec] = std::to_chars(exact, exact + sizeof exact, v, std::chars_format::general, 7);
        std::string expected(exact, end);
        for (char& c : expected)
            if (c == 'e') c = 'E';
        ASSERT_EQ(General(v), expected) << k;
        // From 1 upwards, seven significant digits need at most six decimals (1.234567 uses
        // exactly six), so the fixed form drops none.
        if (std::fabs(v) >= 1 && std::fabs(v) < 1e9f) {
            // Six decimals after the leading digit make seven significant digits. The value is
            // read back from that text and printed in fixed form to get the expected result.
            auto [sciEnd, sciEc] = std::to_chars(exact, exact + sizeof exact, v, std::chars_format::scientific, 6);
            double seven = 0;
            std::from_chars(exact, sciEnd, seven);
            auto [fixedEnd, fixedEc] = std::to_chars(exact, exact + sizeof exact, seven, std::chars_format::fixed, 6);
            ASSERT_EQ(Fixed(v), std::string(exact, fixedEnd)) << k;
        }
    }
}

TEST(NumberTextTest, ReadsNumbersAndRefusesWhatIsNotOne) {
    struct IntCase {
        const char* text;
        bool ok;
        int value;
    };
    const IntCase ints[] = {
        {"153", true, 153}, {" -7 ", true, -7}, {"+4", true, 4},   {"", false, 0},         {"1.5", false, 0},
        {"12a", false, 0},  {"+-1", false, 0},  {"--1", false, 0}, {"2147483648", false, 0}, {"-", false, 0},
    };
    for (const auto& c : ints) {
        // 99 occurs in no case, so it shows that a refused text leaves the caller's variable
        // untouched.
        int v = 99;
        EXPECT_EQ(NumberText::ParseInt(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 99) << c.text;
    }
    struct FloatCase {
        const char* text;
        bool ok;
        float value;
    };
    // "0,5" must be refused even while the comma is the locale's decimal point, and 1e99 because
    // it exceeds the float range.
    const FloatCase floats[] = {
        {"0.9", true, 0.9f},   {" 2.000000", true, 2.0f}, {"-1.12", true, -1.12f}, {"1E-05", true, 1e-05f},
        {"+3", true, 3.0f},    {"0,5", false, 0},         {"", false, 0},          {"1.2.3", false, 0},
        {"abc", false, 0},     {"1e99", false, 0},
    };
    DecimalCommaLocale comma; // reading does not follow the locale either
    for (const auto& c : floats) {
        float v = 99;
        EXPECT_EQ(NumberText::ParseFloat(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 99.0f) << c.text;
    }
    float inf = 0;
    EXPECT_TRUE(NumberText::ParseFloat("-Infinity", inf));
    EXPECT_TRUE(std::isinf(inf) && inf < 0);
    float nan = 0;
    EXPECT_TRUE(NumberText::ParseFloat("NaN", nan));
    // Uses isnan because NaN compares unequal even to itself.
    EXPECT_TRUE(std::isnan(nan));
}

} // namespace
