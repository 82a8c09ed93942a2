#pragma once
// Numbers as text the same way on every device: '.' as the decimal point whatever the process locale, so a
// text written under one locale reads back under another.
#include <string>
#include <string_view>

class NumberText {
public:
    // Plain decimal.
    static void AppendInt(std::string& out, long long value);
    // General format with up to seven significant digits: "0.9", "-0.9", "1234567", "1E-05", "1.234568E+07";
    // "NaN", "Infinity" and "-Infinity" for the special values.
    static void AppendGeneral(std::string& out, float value);
    // Fixed-point with the given number of decimals (0 to 9) of the float's seven significant digits: "2.000000",
    // "36.700000", "123456.800000".
    static void AppendFixed(std::string& out, float value, int decimals);

    // The whole text must be the number, with optional white space around it and an optional sign; false
    // (value untouched) otherwise, also when the number does not fit.
    static bool ParseInt(std::string_view text, int& value);
    // Also accepts an exponent ("1E-05") and "NaN", "Infinity", "-Infinity".
    static bool ParseFloat(std::string_view text, float& value);

    static std::string_view Trim(std::string_view text);
};
