// The edges of header values and of the old date forms: a folded value (CR LF inside) and bare CR or LF are
// refused; two-digit years of RFC 850 dates fall in 1970-2069.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/net/HttpDate.h"
#include "engine/net/HttpHeaders.h"

namespace {

using namespace std::chrono;
using engine::HttpDate;
using engine::HttpHeaders;

TEST(HeaderValueEdges, LineBreaksInsideAValueAreRefused) {
    struct Case {
        const char* value;
        bool valid;
    };
    const Case cases[] = {{"plain", true},      {"tab\tinside", true}, {"folded\r\n continuation", false},
                          {"bare\rreturn", false}, {"bare\nfeed", false}, {"trailing\r\n", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(HttpHeaders::IsValidValue(c.value), c.valid) << c.value;
        HttpHeaders headers;
        EXPECT_EQ(headers.Set("X-Test", c.value), c.valid) << c.value;
        EXPECT_EQ(headers.Add("X-Test", c.value), c.valid) << c.value;
        if (!c.valid) {
            EXPECT_TRUE(headers.Get("X-Test").empty()) << c.value;
        }
    }
}

// A folded continuation line joins the field before it, unless it carries a line break of its own.
TEST(HeaderValueEdges, AContinuationHoldingALineBreakIsRefused) {
    HttpHeaders headers;
    ASSERT_TRUE(headers.Add("X-Long", "first"));
    EXPECT_TRUE(headers.AppendToLast(" second"));
    EXPECT_FALSE(headers.AppendToLast(" third\r\nX-Injected: yes"));
    EXPECT_FALSE(headers.AppendToLast(" fourth\n"));
    EXPECT_EQ(headers.Get("X-Long"), "first second");
    EXPECT_FALSE(headers.Has("X-Injected"));
    HttpHeaders empty;
    EXPECT_FALSE(empty.AppendToLast(" orphan"));
}

TEST(HttpDateEdges, TwoDigitYearsAroundTheCenturyPivot) {
    struct Case {
        const char* text;
        sys_days day;
    };
    const Case cases[] = {
        {"Thursday, 01-Jan-70 00:00:00 GMT", sys_days(year(1970) / January / 1)},
        {"Friday, 31-Dec-99 00:00:00 GMT", sys_days(year(1999) / December / 31)},
        {"Saturday, 01-Jan-00 00:00:00 GMT", sys_days(year(2000) / January / 1)},
        {"Tuesday, 31-Dec-69 00:00:00 GMT", sys_days(year(2069) / December / 31)},
    };
    for (const Case& c : cases) {
        auto parsed = HttpDate::Parse(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, sys_seconds(c.day)) << c.text;
    }
    EXPECT_EQ(*HttpDate::Parse("Thursday, 01-Jan-70 00:00:00 GMT"), sys_seconds(seconds(0)));
}

} // namespace
