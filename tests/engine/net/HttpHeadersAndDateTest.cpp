/*
 * Checks the header list and the date conversion without any network: names compare without case,
 * malformed names and values are refused, and dates are read in three forms but written in one.
 */
#include <gtest/gtest.h>

#include "engine/net/HttpDate.h"
#include "engine/net/HttpHeaders.h"

namespace {

using engine::HttpDate;
using engine::HttpHeaders;
using std::chrono::sys_seconds;

TEST(HttpHeadersTest, ComparesNamesWithoutCaseAndRefusesInjection) {
    HttpHeaders headers;
    EXPECT_TRUE(headers.Add("Set-Cookie", "a=1"));
    EXPECT_TRUE(headers.Add("set-cookie", "b=2"));
    // Get answers the first of several equal names, GetJoined all of them in the order added.
    EXPECT_EQ(headers.Get("SET-COOKIE"), "a=1");
    EXPECT_EQ(headers.GetJoined("Set-Cookie"), "a=1, b=2");
    // Set replaces both earlier values, so just c=3 is left.
    EXPECT_TRUE(headers.Set("SET-cookie", "c=3"));
    EXPECT_EQ(headers.GetJoined("set-cookie"), "c=3");
    headers.Remove("Set-Cookie");
    EXPECT_FALSE(headers.Has("set-cookie"));

    EXPECT_FALSE(headers.Add("X-A", "1\r\nX-Injected: 2"));
    EXPECT_FALSE(headers.Add("X A", "1"));
    EXPECT_FALSE(headers.Add("", "1"));
    EXPECT_FALSE(headers.Add("X:A", "1"));
    EXPECT_TRUE(headers.Empty());
    // A tab is allowed inside a value, unlike a line break.
    EXPECT_TRUE(headers.Add("X-Tab", "a\tb"));
}

TEST(HttpDateTest, ReadsTheThreeFormsAndWritesImf) {
    const sys_seconds expected = std::chrono::sys_days(std::chrono::year(1994) / 11 / 6) + std::chrono::hours(8) +
                                 std::chrono::minutes(49) + std::chrono::seconds(37);
    struct Case {
        const char* text;
        bool valid;
    };
    // The three valid texts name the same second; the two-digit 94 is read as 1994. Refused are a
    // zone other than GMT, hour 25, 30 February, text after the end and an empty string.
    const std::vector<Case> cases = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", true},
        {"Sunday, 06-Nov-94 08:49:37 GMT", true},
        {"Sun Nov  6 08:49:37 1994", true},
        {"Sun, 06 Nov 1994 08:49:37 UTC", false},
        {"Sun, 06 Nov 1994 25:49:37 GMT", false},
        {"Sun, 30 Feb 1994 08:49:37 GMT", false},
        {"Sun, 06 Nov 1994 08:49:37 GMT trailing", false},
        {"", false},
    };
    for (const auto& c : cases) {
        auto parsed = HttpDate::Parse(c.text);
        EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
        if (c.valid && parsed) {
            EXPECT_EQ(*parsed, expected) << c.text;
        }
    }
    EXPECT_EQ(HttpDate::Format(expected), "Sun, 06 Nov 1994 08:49:37 GMT");
    const sys_seconds yearOne = std::chrono::sys_days(std::chrono::year(1) / 1 / 1);
    // Writing and reading must agree even for a date long before 1970.
    EXPECT_EQ(HttpDate::Parse(HttpDate::Format(yearOne)), yearOne);
}

} // namespace
