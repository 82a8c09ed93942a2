#pragma once
// The one-character text at a position of a text, counting 16-bit characters.
#include <string>

class CharAtExtention {
public:
    // "" for a negative index or one not below the length.
    static std::string CharAt(const std::string& text, int index);
};
