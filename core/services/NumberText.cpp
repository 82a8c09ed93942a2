#include "core/services/NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Drops a leading '+' (from_chars takes only '-'); false for a sign followed by another sign or nothing.
bool TakeSign(std::string_view& text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    }
    return !text.empty();
}

bool AppendSpecial(std::string& out, float value) {
    if (std::isnan(value)) {
        out += "NaN";
        return true;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return true;
    }
    return false;
}

} // namespace

std::string_view NumberText::Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

void NumberText::AppendInt(std::string& out, long long value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

void NumberText::AppendGeneral(std::string& out, float value) {
    if (AppendSpecial(out, value)) return;
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    for (char* p = buffer; p != end; ++p)
        if (*p == 'e') *p = 'E';
    out.append(buffer, end);
}

void NumberText::AppendFixed(std::string& out, float value, int decimals) {
    if (AppendSpecial(out, value)) return;
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    char buffer[64]; // the largest float has 39 digits before the point
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, end);
}

bool NumberText::ParseInt(std::string_view text, int& value) {
    text = Trim(text);
    if (!TakeSign(text)) return false;
    int parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

bool NumberText::ParseFloat(std::string_view text, float& value) {
    text = Trim(text);
    if (!TakeSign(text)) return false;
    float parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}
