#pragma once
// Text rules of the host protocol: numbers are written and read the same way whatever the process locale
// (a decimal dot, no grouping), integers read as the host writes them, and fields split without losing empty
// ones.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BridgeText {
public:
    // "0.00"-style: the value rounded to `decimals` places, with a dot.
    static std::string Fixed(double value, int decimals = 2);
    // The shortest text that reads back as the same float, with a dot ("0.5", "12", "-3.25").
    static std::string Shortest(double value);
    // A decimal int with optional surrounding white space and sign; nullopt for anything else or out of range.
    static std::optional<int> ParseInt(std::string_view text);
    // A decimal number with a dot; nullopt for anything else.
    static std::optional<double> ParseNumber(std::string_view text);
    // Without the white space around it.
    static std::string Trim(std::string_view text);
    // Every piece between separators, empty pieces kept ("a##b" by "#" gives a, "", b).
    static std::vector<std::string> Split(std::string_view text, std::string_view separator);
    // "1" or "0".
    static const char* Flag(bool value) { return value ? "1" : "0"; }
};
