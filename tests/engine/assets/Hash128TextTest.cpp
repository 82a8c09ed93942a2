// The text form of content hashes: 32 hexadecimal digits, every one checked.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Hash128.h"

namespace {

using engine::Hash128;

TEST(Hash128Text, EveryDigitIsChecked) {
    const std::string good = "0123456789abcdefABCDEF0123456789";
    ASSERT_TRUE(Hash128::Parse(good).isValid());
    EXPECT_EQ(Hash128::Parse(good).ToString(), "0123456789abcdefabcdef0123456789");
    // A bad digit in each place of a byte (the high and the low nibble), at the start, middle and end.
    for (std::size_t at : {0u, 1u, 14u, 15u, 30u, 31u}) {
        for (char bad : {'g', 'G', ' ', '/', ':', '@', '`'}) {
            std::string text = good;
            text[at] = bad;
            EXPECT_FALSE(Hash128::Parse(text).isValid()) << text;
        }
    }
    EXPECT_FALSE(Hash128::Parse(good.substr(1)).isValid());
    EXPECT_FALSE(Hash128::Parse(good + "0").isValid());
}

} // namespace
