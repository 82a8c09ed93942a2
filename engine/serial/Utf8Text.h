#pragma once
// Counting and trimming UTF-8 text by character rather than by byte.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// A byte that continues a character rather than starting one.
inline bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The characters in text: the bytes that start one (a stray continuation byte adds nothing).
inline std::size_t CharacterCount(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if (!IsContinuation(c)) ++n;
    return n;
}

// Removes the last character with all its bytes (and any stray continuation bytes before them).
inline void PopCharacter(std::string& text) {
    while (!text.empty()) {
        unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if (!IsContinuation(c)) break;
    }
}

} // namespace engine::utf8
