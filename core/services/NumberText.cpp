#include "core/services/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// The seven significant digits of |value| and its decimal exponent, by one scaling in double (exact for the
// float's 24 bits times a power of ten up to 1e9, bar a last-bit rounding that only matters on exact ties);
// false outside the range where that holds, where the caller converts the slow way.
bool SevenDigits(float value, char (&digits)[7], int& exponent) {
    static constexpr double POW10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double v = std::fabs(static_cast<double>(value));
    if (v == 0) {
        for (char& d : digits) d = '0';
        exponent = 0;
        return true;
    }
    if (!(v >= 1e-3 && v < 1e9)) return false;
    int e = 0;
    if (v >= 1) {
        while (e < 8 && v >= POW10[e + 1]) ++e;
    } else {
        e = -1;
        while (e > -3 && v < 1.0 / POW10[-e]) --e;
    }
    const int k = 6 - e; // from -2 to 9
    // Ties to even, as the exact conversion rounds.
    long long n = static_cast<long long>(std::nearbyint(k >= 0 ? v * POW10[k] : v / POW10[-k]));
    if (n >= 10000000) { // rounded up into the next decade
        n /= 10;
        ++e;
    }
    for (int i = 6; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    exponent = e;
    return true;
}

// A plain decimal ("-1.120000", "0.9") whose digits, without trailing zeros, fit a float exactly: one exact
// division by a power of ten, which rounds as the full conversion does. False for anything else.
bool FastDecimal(std::string_view text, float& value) {
    static constexpr float POW10F[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    std::size_t end = text.size();
    const std::size_t point = text.find('.', i);
    if (point != std::string_view::npos)
        while (end > point + 1 && text[end - 1] == '0') --end; // trailing zeros of the fraction
    std::uint32_t mantissa = 0;
    int decimals = 0, digits = 0;
    bool seenPoint = false;
    for (std::size_t k = i; k < end; ++k) {
        const char c = text[k];
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
        if (seenPoint) ++decimals;
        if (digits > 0 || c != '0') ++digits;
        if (digits > 8) return false;
        mantissa = mantissa * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (end == i || (end == i + 1 && seenPoint) || mantissa > (1u << 24) || decimals > 10) return false;
    float v = static_cast<float>(mantissa) / POW10F[decimals];
    value = negative ? -v : v;
    return true;
}

// Six decimals of |value| below 1e9 in integer arithmetic: from 1 on, its seven significant digits padded with
// zeros; below 1, rounded at the sixth decimal (which the seven digits reach past).
bool FastFixed6(std::string& out, float value, bool negative) {
    static constexpr std::uint64_t POW10[] = {1,         10,         100,         1000,         10000,
                                              100000,    1000000,    10000000,    100000000,    1000000000};
    const double a = std::fabs(static_cast<double>(value));
    if (!(a < 1e9)) return false;
    std::uint64_t scaled; // a x 10^6
    if (a < 1) {
        scaled = static_cast<std::uint64_t>(std::nearbyint(a * 1e6));
    } else {
        char digits[7];
        int e = 0;
        if (!SevenDigits(value, digits, e)) return false;
        std::uint64_t n = 0;
        for (char d : digits) n = n * 10 + static_cast<std::uint64_t>(d - '0');
        scaled = n * POW10[e];
    }
    char text[40];
    char* p = text;
    if (negative) *p++ = '-';
    p = std::to_chars(p, text + sizeof text, scaled / 1000000).ptr;
    *p++ = '.';
    std::uint64_t fraction = scaled % 1000000;
    for (int i = 5; i >= 0; --i) {
        p[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    out.append(text, static_cast<std::size_t>(p + 6 - text));
    return true;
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
    char digits[7];
    int e = 0;
    if (value != 0 && SevenDigits(value, digits, e)) {
        int last = 6; // the last significant digit
        while (last > 0 && digits[last] == '0') --last;
        if (std::signbit(value)) out += '-';
        if (e >= 7) { // scientific from seven digits on, as the general format switches
            out += digits[0];
            if (last > 0) {
                out += '.';
                out.append(digits + 1, static_cast<std::size_t>(last));
            }
            out += "E+0";
            out += static_cast<char>('0' + e);
        } else if (e >= 0) {
            for (int i = 0; i <= e; ++i) out += i <= last ? digits[i] : '0';
            if (last > e) {
                out += '.';
                out.append(digits + e + 1, static_cast<std::size_t>(last - e));
            }
        } else {
            out += "0.";
            out.append(static_cast<std::size_t>(-e - 1), '0');
            out.append(digits, static_cast<std::size_t>(last + 1));
        }
        return;
    }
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
    // A float holds about seven significant digits: the decimals past them are padded with zeros rather than
    // showing the binary value's noise (36.7 gives "36.700000", not "36.700001"). The seven digits come from
    // the shortest exact conversion, then are rounded (half up) or padded at the last decimal.
    const bool negative = std::signbit(value);
    if (decimals == 6 && FastFixed6(out, value, negative)) return;
    char digits[7];
    int exponent = 0;
    if (!SevenDigits(value, digits, exponent)) {
        char sci[32];
        auto [sciEnd, sciError] = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 6);
        const char* p = sci + (negative ? 1 : 0);
        digits[0] = *p;
        for (int i = 1; i < 7; ++i) digits[i] = p[i + 1]; // past the point
        std::from_chars(p + 9 + (p[9] == '+' ? 1 : 0), sciEnd, exponent);
    }
    // value = digits x 10^(exponent - 6); kept as a digit string times 10^-decimals.
    char number[64];
    int length = 0;
    const int shift = exponent - 6 + decimals; // >= 0: zeros to append; < 0: digits to drop
    if (shift >= 0) {
        for (char d : digits) number[length++] = d;
        for (int i = 0; i < shift && length < 48; ++i) number[length++] = '0';
    } else {
        const int keep = 7 + shift;
        for (int i = 0; i < keep; ++i) number[length++] = digits[i];
        if (keep >= 0 && keep < 7 && digits[keep] >= '5') { // round half up, carrying to the left
            int i = length - 1;
            while (i >= 0 && number[i] == '9') number[i--] = '0';
            if (i >= 0) {
                ++number[i];
            } else {
                for (int j = length; j > 0; --j) number[j] = number[j - 1];
                number[0] = '1';
                ++length;
            }
        }
    }
    // At least one digit before the point; written at once.
    char padded[72];
    int p = 0;
    for (int i = length; i < decimals + 1; ++i) padded[p++] = '0';
    std::memcpy(padded + p, number, static_cast<std::size_t>(length));
    p += length;
    char text[80];
    int n = 0;
    if (negative) text[n++] = '-';
    const int integerDigits = p - decimals;
    std::memcpy(text + n, padded, static_cast<std::size_t>(integerDigits));
    n += integerDigits;
    if (decimals > 0) {
        text[n++] = '.';
        std::memcpy(text + n, padded + integerDigits, static_cast<std::size_t>(decimals));
        n += decimals;
    }
    out.append(text, static_cast<std::size_t>(n));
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
    if (FastDecimal(text, value)) return true;
    float parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}
