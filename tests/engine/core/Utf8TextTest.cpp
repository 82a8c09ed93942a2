#include <gtest/gtest.h>

#include <string>

#include "engine/serial/Utf8Text.h"

using namespace engine;

namespace {

TEST(Utf8Text, CountsAndPopsWholeCharacters) {
    struct Case {
        std::string text;
        std::size_t characters;
        std::string afterPop;
    };
    const Case cases[] = {
        {"", 0, ""},
        {"abc", 3, "ab"},
        {"a\xC3\xA9", 2, "a"},                           // two-byte e acute
        {"\xE6\x97\xA5\xE6\x9C\xAC", 2, "\xE6\x97\xA5"}, // two three-byte characters
        {"x\xF0\x9F\x98\x80", 2, "x"},                   // a four-byte emoji
        {"a\x80\x80", 1, ""},                            // stray continuation bytes go with the character before them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf8::CharacterCount(c.text), c.characters);
        std::string text = c.text;
        utf8::PopCharacter(text);
        EXPECT_EQ(text, c.afterPop);
    }
}

} // namespace
