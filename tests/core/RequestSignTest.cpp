// The "sign" header value: lower-case hexadecimal MD5 of body + key in the caller's encoding.
#include <gtest/gtest.h>

#include "core/services/RequestSign.h"

namespace {

TEST(RequestSignTest, TheSignatureIsTheLowerCaseMd5OfBodyAndKeyInTheGivenEncoding) {
    struct Case {
        const char* body;
        const char* key;
        TextEncoding encoding;
        const char* sign;
    };
    const Case cases[] = {
        // md5("") and md5("abc")
        {"", "", TextEncoding::UTF8, "d41d8cd98f00b204e9800998ecf8427e"},
        {"ab", "c", TextEncoding::UTF8, "900150983cd24fb0d6963f7d28e17f72"},
        {"ab", "c", TextEncoding::ASCII, "900150983cd24fb0d6963f7d28e17f72"},
        // "é" is two bytes in UTF-8 and one "?" in ASCII: md5("\xC3\xA9") and md5("?").
        {"\xC3\xA9", "", TextEncoding::UTF8, "66ddcd97cfdeabb2f6fb8a999b4bc76f"},
        {"\xC3\xA9", "", TextEncoding::ASCII, "d1457b72c3fb323a2671125aef3eab5d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RequestSign::GetSignValue(c.body, c.key, c.encoding), c.sign) << c.body << "+" << c.key;
}

TEST(RequestSignTest, AnEmptyKeyGivesNoHeader) {
    EXPECT_FALSE(RequestSign::HeaderValue("{}", "", TextEncoding::UTF8).has_value());
    EXPECT_EQ(RequestSign::HeaderValue("ab", "c", TextEncoding::UTF8).value(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_STREQ(RequestSign::HEADER_NAME, "sign");
}

} // namespace
