#pragma once
// Text encodings for the hashes and ciphers, and the UTF-8 / UTF-16 conversions the JSON reader needs: texts
// live as UTF-8 in memory, while the encodings and the JSON reader count 16-bit characters.
#include <string>
#include <string_view>

// How a text is turned into bytes before it is hashed or encrypted.
enum class TextEncoding {
    UTF8 = 0,             // the default
    ASCII = 1,            // 7 bits; every character outside that range becomes "?"
    Unicode = 2,          // UTF-16, little endian, no byte-order mark
    BigEndianUnicode = 3, // UTF-16, big endian, no byte-order mark
};

namespace core::text {

// What a UTF-8 lead byte says: how many continuation bytes follow, the bits it carries and the smallest code
// point that may use that length (shorter forms are overlong).
struct Utf8Lead {
    int extra = 0;
    char32_t bits = 0;
    char32_t min = 0;
};
// False for a byte that cannot start a sequence (a continuation byte, or 0xF8 and above).
bool ReadUtf8Lead(unsigned char lead, Utf8Lead& out);
// A decoded sequence stands for a character when it is not overlong, not a surrogate and not past U+10FFFF.
inline bool IsValidUtf8Scalar(char32_t cp, char32_t min) {
    return cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

// Malformed UTF-8 becomes U+FFFD, one per bad sequence, so outside bytes never stop a conversion.
std::u16string Utf8ToUtf16(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
std::string Encode(std::string_view utf8, TextEncoding encoding);
// UTF-8 passes unchanged both ways. Decode is the reverse of Encode; an odd byte count of a UTF-16 form drops
// the last byte.
std::string Decode(std::string_view bytes, TextEncoding encoding);

} // namespace core::text
