/*
 * Encode packs three bytes into a 24-bit number and writes it as four 6-bit symbols; Decode
 * gathers four symbols back into such a number and emits up to three bytes. Decode looks
 * characters up in a table built at compile time, where 0 to 63 are symbol values and negative
 * entries mark padding, whitespace and invalid characters.
 */
#include "engine/storage/Base64.h"

#include <array>
#include <cstdint>

namespace engine {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t INVALID = -1;
constexpr std::int8_t PADDING = -2;
constexpr std::int8_t SPACE = -3;

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& v : table) v = INVALID;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<std::int8_t>(i);
    table['='] = PADDING;
    for (unsigned char c : {' ', '\t', '\r', '\n'}) table[c] = SPACE;
    return table;
}

constexpr auto DECODE = MakeDecodeTable();

} // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 symbols.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // The step through unsigned char matters: a byte of 0x80 or more in a signed char would be
    // sign-extended and spoil the neighbouring bits.
    auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        // For example "Man" is 0x4D616E, which splits into 19, 22, 5 and 46, giving "TWFu".
        std::uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out.push_back(ALPHABET[v >> 18]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
        out.push_back(ALPHABET[(v >> 6) & 63]);
        out.push_back(ALPHABET[v & 63]);
    }
    std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        // Eight bits fill one symbol and the top two bits of the next, the rest being zero: "M"
        // gives "TQ==".
        std::uint32_t v = at(i) << 16;
        out.push_back(ALPHABET[v >> 18]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
        out.append("==");
    } else if (rest == 2) {
        std::uint32_t v = at(i) << 16 | at(i + 1) << 8;
        out.push_back(ALPHABET[v >> 18]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
        out.push_back(ALPHABET[(v >> 6) & 63]);
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int count = 0;   // symbols in the current group, padding included
    int padding = 0; // "=" seen so far; only the last group may have them
    for (char ch : text) {
        std::int8_t v = DECODE[static_cast<unsigned char>(ch)];
        if (v == SPACE) continue;
        if (v == INVALID) return std::nullopt;
        if (v == PADDING) {
            // Padding fills the third or fourth place of a group, never the first two.
            if (count < 2) return std::nullopt;
            ++padding;
            // Padding shifts in six zero bits, so that a full group is 24 bits wide and its bytes
            // sit at fixed places.
            group <<= 6;
        } else {
            if (padding > 0) return std::nullopt; // data after padding
            group = group << 6 | static_cast<std::uint32_t>(v);
        }
        if (++count == 4) {
            out.push_back(static_cast<char>(group >> 16));
            // Each padding symbol drops one byte from the end: "TQ==" makes 0x4D0000 with padding
            // 2, so only "M" comes out.
            if (padding < 2) out.push_back(static_cast<char>((group >> 8) & 0xFF));
            if (padding < 1) out.push_back(static_cast<char>(group & 0xFF));
            group = 0;
            count = 0;
            if (padding > 0) padding = 3; // any further symbol is refused
        }
    }
    // A group left unfinished means the symbol count is not a multiple of four. Empty text passes
    // and gives an empty string.
    if (count != 0) return std::nullopt;
    return out;
}

} // namespace engine
