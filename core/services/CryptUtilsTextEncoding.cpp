/*
 * Converts text between UTF-8, UTF-16 and plain bytes, replacing what it cannot represent instead
 * of failing. Encode and Decode choose the path by encoding. UTF-8 is decoded one code point at a
 * time by NextCodePoint, which gets the expected length from ReadUtf8Lead, and is written by
 * PutUtf8. The two 16-bit encodings go through UTF-16 units first and differ only in byte order.
 * The UTF-8 encoding itself copies bytes without checking them.
 */
#include "core/services/CryptUtilsTextEncoding.h"

#include <cstdint>

namespace core::text {

// The count of leading one bits gives the length. 0xE2 is 1110 0010, so two bytes follow and the
// lead carries the value 2. When the answer is false, out is left as it was.
bool ReadUtf8Lead(unsigned char lead, Utf8Lead& out) {
    if (lead < 0x80) out = {0, lead, 0};
    else if ((lead & 0xE0) == 0xC0) out = {1, static_cast<char32_t>(lead & 0x1F), 0x80};
    else if ((lead & 0xF0) == 0xE0) out = {2, static_cast<char32_t>(lead & 0x0F), 0x800};
    else if ((lead & 0xF8) == 0xF0) out = {3, static_cast<char32_t>(lead & 0x07), 0x10000};
    else return false;
    return true;
}

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Reads one code point at i and moves i past it.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    std::uint8_t lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    Utf8Lead form;
    if (!ReadUtf8Lead(lead, form)) {
        // Only this one byte is skipped, so decoding picks up again at the next byte.
        ++i;
        return REPLACEMENT;
    }
    char32_t cp = form.bits;
    std::size_t k = i + 1;
    for (int n = 0; n < form.extra; ++n, ++k) {
        // The end is tested first, so a cut-off sequence never reads past the text. The byte that
        // breaks the sequence is not consumed: E2 82 41 gives one U+FFFD and then "A".
        if (k >= s.size() || (byte(k) & 0xC0) != 0x80) {
            i = k; // the bad sequence ends where the continuation bytes stop
            return REPLACEMENT;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC, the euro
        // sign.
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    i = k;
    // The length was right but the value may not be: C0 80 decodes to 0, below the minimum 0x80
    // for two bytes, and gives one U+FFFD for both bytes.
    return IsValidUtf8Scalar(cp, form.min) ? cp : REPLACEMENT;
}

// Writes the code point at p and answers the position after it.
char* PutUtf8(char* p, char32_t cp) {
    // Writes up to four bytes with no bounds check, so the caller must have the room.
    if (cp < 0x80) {
        *p++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *p++ = static_cast<char>(0xC0 | (cp >> 6));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (cp >> 12));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (cp >> 18));
        *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return p;
}

std::string Utf16Bytes(std::string_view utf8, bool bigEndian) {
    std::u16string units = Utf8ToUtf16(utf8);
    std::string out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
        // Splitting by shifts keeps the result independent of the machine's byte order: "A" gives
        // 41 00, or 00 41 in big endian.
        char hi = static_cast<char>(u >> 8);
        char lo = static_cast<char>(u & 0xFF);
        if (bigEndian) {
            out.push_back(hi);
            out.push_back(lo);
        } else {
            out.push_back(lo);
            out.push_back(hi);
        }
    }
    return out;
}

std::string FromUtf16Bytes(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The cast to unsigned matters: a negative char would be sign-extended and spoil the other
        // half of the unit.
        auto a = static_cast<std::uint8_t>(bytes[i]);
        auto b = static_cast<std::uint8_t>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
    }
    return Utf16ToUtf8(units);
}

} // namespace

// Both conversions write into room sized for the worst case and trim it after: a byte never gives more than
// one 16-bit unit (four bytes give two), and a unit never more than three bytes.
std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out(utf8.size(), u'\0');
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<std::uint8_t>(utf8[i]) < 0x80) {
            out[n++] = static_cast<char16_t>(utf8[i++]);
            continue;
        }
        char32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            // Code points past U+FFFF need a surrogate pair. U+1F600 less 0x10000 is 0xF600; its
            // upper ten bits give D83D and its lower ten DE00.
            cp -= 0x10000;
            out[n++] = static_cast<char16_t>(0xD800 + (cp >> 10));
            out[n++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out[n++] = static_cast<char16_t>(cp);
        }
    }
    out.resize(n);
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out(utf16.size() * 3, '\0');
    char* p = out.data();
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t u = utf16[i];
        // A high surrogate counts only with a low one right after it: D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = U+1F600. The pair takes four of the six bytes reserved for it.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            char32_t cp = 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            p = PutUtf8(p, cp);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            p = PutUtf8(p, REPLACEMENT);
        } else {
            p = PutUtf8(p, u);
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

std::string Encode(std::string_view utf8, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::ASCII: {
        std::string out;
        out.reserve(utf8.size());
        for (std::size_t i = 0; i < utf8.size();) {
            char32_t cp = NextCodePoint(utf8, i);
            // One "?" stands for a whole code point, so a two-byte "é" gives one "?", not two.
            out.push_back(cp < 0x80 ? static_cast<char>(cp) : '?');
        }
        return out;
    }
    case TextEncoding::Unicode: return Utf16Bytes(utf8, false);
    case TextEncoding::BigEndianUnicode: return Utf16Bytes(utf8, true);
    case TextEncoding::UTF8: break;
    }
    // Texts are UTF-8 already: their bytes are hashed as they are.
    return std::string(utf8);
}

std::string Decode(std::string_view bytes, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::ASCII: {
        std::string out(bytes);
        // Here each byte is judged alone, so the output keeps the input's length.
        for (char& c : out)
            if (static_cast<std::uint8_t>(c) >= 0x80) c = '?';
        return out;
    }
    case TextEncoding::Unicode: return FromUtf16Bytes(bytes, false);
    case TextEncoding::BigEndianUnicode: return FromUtf16Bytes(bytes, true);
    case TextEncoding::UTF8: break;
    }
    return std::string(bytes);
}

} // namespace core::text
