// The lenient JSON reader and writer: what it accepts, its exact errors and positions, and the writer's forms.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/services/JSONArray.h"
#include "core/services/JSONException.h"
#include "core/services/JSONObject.h"
#include "core/services/JSONObjectCharAtExtention.h"
#include "core/services/JSONTokener.h"

namespace {

using Value = JSONObjectValue;
using Kind = JSONObjectValue::Kind;

// The message of the JSONException that f raises, or a note that it raised none. The line each exception
// writes to standard output is kept out of the test output.
std::string JsonError(const std::function<void()>& f) {
    // The capture must end on each way out, because the test library allows one capture of
    // standard output at a time. Hence the other-exception branch also closes it before it passes
    // the exception on.
    testing::internal::CaptureStdout();
    // Stays in place when f returns normally, so a missing exception shows up as a readable
    // mismatch against the expected message.
    std::string message = "<no JSONException>";
    try {
        f();
    } catch (const JSONException& e) {
        message = e.what();
    } catch (...) {
        testing::internal::GetCapturedStdout();
        throw;
    }
    testing::internal::GetCapturedStdout();
    return message;
}

// ToString gives an empty optional when writing fails; the placeholder keeps that apart from any
// real JSON text, which starts with a brace.
std::string Compact(const JSONObject& o) { return o.ToString().value_or("<null>"); }

std::string Indented(const JSONObject& o, int indentFactor, int indent = 0) {
    std::ostringstream out;
    o.Write(out, indentFactor, indent);
    return out.str();
}

// A value that supplies its own JSON, in three variants: a text to write, no text at all, or an
// exception. ToString returns a different word, so a test can tell which of the two methods the
// writer used.
class Custom : public JSONString {
public:
    explicit Custom(std::optional<std::string> text, bool fail = false) : m_text(std::move(text)), m_fail(fail) {}
    std::optional<std::string> ToJSONString() const override {
        if (m_fail) throw std::runtime_error("custom value broke");
        return m_text;
    }
    std::string ToString() const override { return "custom"; }

private:
    std::optional<std::string> m_text;
    bool m_fail;
};

class JSONTest : public ::testing::Test {};

TEST_F(JSONTest, LenientInputReadsAsThePartSays) {
    struct Case {
        const char* text;
        const char* key;
        Value expected;
    };
    const Case cases[] = {
        {"{a:b}", "a", "b"},
        {"{'a':'b';}", "a", "b"},
        {"{'a':1,}", "a", 1},
        {"{\"a\" : \"b\" , }", "a", "b"},
        {"{'a':true}", "a", "true"},
        {"{'a':null}", "a", "null"},
        {"{'n':010}", "n", 8},
        {"{'n':0x1F}", "n", 31},
        {"{'n':0XfF}", "n", 255},
        {"{'n':08}", "n", 8},
        {"{'n':-12}", "n", -12},
        {"{'n':+7}", "n", 7},
        {"{'n':2147483647}", "n", 2147483647},
        {"{'n':2147483648}", "n", "2147483648"},
        {"{'n':-}", "n", "-"},
        {"{'n':1.2.3}", "n", "1.2.3"},
        {"{'n':1.50}", "n", 1.5},
        {"{'n':.5}", "n", 0.5},
        {"{'n':1e3}", "n", 1000.0},
        {"{'n':0x}", "n", "0x"},
        {"{'n': two words }", "n", "two words"},
        {"{7:'seven'}", "7", "seven"},
        {"{'a':1} and whatever follows", "a", 1},
        {"{'a':'\\u0041\\t\\/\\''}", "a", "A\t/'"},
        {"{'a':'\\uD83D\\uDE00'}", "a", "\xF0\x9F\x98\x80"},
        {"{'a':'caf\xC3\xA9'}", "a", "caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        JSONObject o(c.text);
        ASSERT_TRUE(o.HasKey(c.key)) << c.text;
        EXPECT_EQ(o.Get(c.key), c.expected) << c.text;
    }
}

TEST_F(JSONTest, ErrorsCarryTheExactMessageAndPosition) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The position counts the characters read so far, the offending one included: in {'a' 1} the
    // digit is the sixth. A character that was pushed back no longer counts, so the missing value
    // in {'a':} is reported at 5 although the brace is the sixth character.
    const Case cases[] = {
        {"", "A JSONObject text must begin with '{' at character 0"},
        {"[1]", "A JSONObject text must begin with '{' at character 1"},
        {"{", "A JSONObject text must end with '}' at character 1"},
        {"{'a':1", "Expected a ',' or '}' at character 5"},
        {"{'a' 1}", "Expected a ':' after a key at character 6"},
        {"{'a'=1}", "Expected a ':' after a key at character 5"},
        {"{'a':}", "Missing value at character 5"},
        {"{'a':1,'a':2}", "Duplicate key \"a\""},
        {"{'a':'x\ny'}", "Unterminated string at character 8"},
        {"{'a':'xy", "Unterminated string at character 8"},
        {"{'a':'\\q'}", "Illegal escape. at character 8"},
        {"{'a':'\\u12", "Substring bounds error at character 10"},
        {"{'a':(1)}", "A JSONArray text must start with '[' at character 6"},
        {"{'a':[1;2]}", "Expected a ',' or ']' at character 8"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonError([&] { JSONObject o(c.text); }), c.message) << c.text;
}

TEST_F(JSONTest, ErrorsThatAreNotJSONExceptions) {
    // Bad hex digits surface as the standard library's exception, so a caller that catches just
    // JSONException does not see them.
    EXPECT_THROW(JSONObject("{'a':'\\uZZZZ'}"), std::invalid_argument);
    JSONObject o("{'a':1}");
    EXPECT_THROW(o.Put("a", 2), std::invalid_argument); // the dictionary's own duplicate-key error
    // The refused Put leaves the first value in place.
    EXPECT_EQ(o.GetInt("a"), 1);
}

TEST_F(JSONTest, TokenerPushBackAndPositions) {
    JSONTokener single("[");
    // An unclosed array ends in the tokener's own push-back error and not in a message about a
    // missing bracket.
    EXPECT_EQ(JsonError([&] { JSONArray a(single); }), "Stepping back two steps is not supported");

    JSONTokener x("ab");
    // Back is refused before anything has been read and also twice in a row, since one character
    // is all that can be pushed back.
    EXPECT_EQ(JsonError([&] { x.Back(); }), "Stepping back two steps is not supported");
    EXPECT_EQ(x.Next(), u'a');
    x.Back();
    EXPECT_EQ(JsonError([&] { x.Back(); }), "Stepping back two steps is not supported");
    EXPECT_EQ(x.index, 0);
    // The pushed-back 'a' is delivered again as the first of the two characters.
    EXPECT_EQ(x.Next(2), "ab");
    EXPECT_EQ(x.index, 2);
    EXPECT_EQ(x.Next(), 0);
    EXPECT_EQ(x.index, 2); // the end does not move the position
    EXPECT_EQ(x.Next(0), "");

    // A character 0 ends the input; a character outside 16 bits counts twice.
    JSONTokener zero(std::string("a\0b", 3));
    // The length 3 is passed explicitly above, because a plain C string would end at the zero and
    // the tokener would not meet it.
    EXPECT_EQ(zero.Next(), u'a');
    EXPECT_EQ(zero.Next(), 0);
    std::istringstream stream("{'a':'\xF0\x9F\x98\x80' 1}");
    JSONTokener wide(stream);
    // Counted through: six characters up to the opening quote, two for the emoji (8), the closing
    // quote (9), the blank (10) and the digit 1 (11).
    EXPECT_EQ(JsonError([&] { JSONObject o(wide); }), "Expected a ',' or '}' at character 11");
}

TEST_F(JSONTest, ArraysHoldEmptyElementsAsTheNullMarker) {
    struct Case {
        const char* text;
        std::vector<Value> elements;
    };
    // A gap before a comma counts as an element, a gap before the closing bracket does not. So
    // [1,,2] has three elements, [1,] has one, and [,] has one marker.
    const Case cases[] = {
        {"[]", {}},
        {"[1,,2]", {1, JSONObject::NULL_, 2}},
        {"[1,]", {1}},
        {"[,]", {JSONObject::NULL_}},
        {"[ 'x' , y ]", {"x", "y"}},
    };
    for (const Case& c : cases) {
        JSONTokener x(c.text);
        JSONArray a(x);
        // Comparing the lists checks order and kind of the elements, not just how many there are.
        EXPECT_EQ(a.myArrayList, c.elements) << c.text;
        EXPECT_EQ(a.Length(), static_cast<int>(c.elements.size()));
    }
    JSONObject nested("{'list':[1,{'b':2}]}");
    auto list = nested.Get("list").AsArray();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Length(), 2);
    EXPECT_EQ(list->myArrayList[1].AsObject()->GetInt("b"), 2);
}

TEST_F(JSONTest, TypedGettersConvertOrRaise) {
    // The getters convert from what the reader stored. Quoted texts with blanks around them still
    // read as a bool or a number, and 1.50 is held as a number, so its text form is "1.5".
    JSONObject o("{'t':true,'T':' TRUE ','f':'False','i':' -42 ','d':1.50,'s':'abc','o':{'k':1},'n':null}");
    EXPECT_TRUE(o.GetBool("t"));
    EXPECT_EQ(o.GetString("t"), "true");
    EXPECT_TRUE(o.GetBool("T"));
    EXPECT_FALSE(o.GetBool("f"));
    EXPECT_EQ(o.GetInt("i"), -42);
    EXPECT_FLOAT_EQ(o.GetFloat("d"), 1.5f);
    EXPECT_FLOAT_EQ(o.GetFloat("i"), -42.0f);
    EXPECT_EQ(o.GetString("d"), "1.5");
    EXPECT_EQ(o.GetString("o"), "{\"k\":1}");
    EXPECT_EQ(o.GetJSONObject("o")->GetInt("k"), 1);
    EXPECT_EQ(o.GetString("n"), "null");

    struct Case {
        std::function<void()> call;
        const char* message;
    };
    // GetInt does not truncate: 1.5 is refused and not read as 1. A null key is reported like an
    // empty one, and a quote inside a key is escaped in the message.
    const Case cases[] = {
        {[&] { o.GetInt("d"); }, "JSONObject[\"d\"] is not an int."},
        {[&] { o.GetInt("s"); }, "JSONObject[\"s\"] is not an int."},
        {[&] { o.GetFloat("s"); }, "JSONObject[\"s\"] is not an Float."},
        {[&] { o.GetJSONObject("s"); }, "JSONObject[\"s\"] is not a JSONObject."},
        {[&] { o.GetInt("missing"); }, "JSONObject[\"missing\"] not found."},
        {[&] { o.GetString("missing"); }, "JSONObject[\"missing\"] not found."},
        {[&] { o.GetInt(std::nullopt); }, "JSONObject[\"\"] not found."},
        {[&] { o.Get("a\"b"); }, "JSONObject[\"a\\\"b\"] not found."},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonError(c.call), c.message);
    // rfind with start 0 finds a match at the very beginning or nothing, so this checks how the
    // message starts and leaves its ending open.
    EXPECT_EQ(JsonError([&] { o.GetBool("s"); }).rfind("JSONObject[\"s\"]", 0), 0u);
}

TEST_F(JSONTest, PutRemoveAndOrder) {
    JSONObject o;
    o.Put("z", 1).Put("a", 2).Put("m", 3);
    // Removing a key gives up its place. Added again, "a" goes to the end, so the order is z, m, a
    // and not z, a, m.
    o.Remove("a");
    o.Put("a", 4);
    EXPECT_EQ(o.GetKeys(), (std::vector<std::string>{"z", "m", "a"}));
    EXPECT_EQ(Compact(o), "{\"z\":1,\"m\":3,\"a\":4}");

    o.Put("z", Value()); // a none value removes the key
    EXPECT_FALSE(o.HasKey("z"));
    EXPECT_EQ(JsonError([&] { o.Put(std::nullopt, 1); }), "Null key.");
    EXPECT_EQ(JsonError([&] { o.PutOnce("m", 9); }), "Duplicate key \"m\"");
    // PutOnce skips a null key or a none value without an error, whereas Put raises for a null
    // key. The length therefore stays at 2, with m and a.
    o.PutOnce(std::nullopt, 1).PutOnce("q", Value());
    EXPECT_EQ(o.Length(), 2);
    EXPECT_TRUE(o.Opt(std::nullopt).IsNone());
    EXPECT_TRUE(o.Opt("absent").IsNone());
    // The marker equals a none value and itself, but not the four-letter text "null" that the
    // reader produces for a bare null.
    EXPECT_TRUE(JSONObject::NULL_.Equals(Value()));
    EXPECT_TRUE(JSONObject::NULL_.Equals(JSONObject::NULL_));
    EXPECT_FALSE(JSONObject::NULL_.Equals(Value("null")));
}

TEST_F(JSONTest, CompactWriterQuirks) {
    const std::string awkward = std::string("a</b") + '\x01';
    JSONObject o;
    o.Put("v", awkward);
    // The slash is escaped because it follows '<'.
    EXPECT_EQ(Compact(o), "{\"v\":\"a<\\/b\"}"); // the control character dropped

    JSONArray a;
    a.myArrayList.push_back(awkward);
    // The array form keeps the same control character as an escape, so the two containers write
    // one string differently.
    EXPECT_EQ(a.ToString().value_or("<null>"), "[\"a<\\/b\\u0001\"]");

    struct Case {
        Value value;
        const char* written;
    };
    // A fraction is written as a quoted string, an int without quotes. The slash in "1/2" stays as
    // it is, because no '<' comes before it.
    const Case cases[] = {
        {1.5, "\"1.5\""},
        {15, "15"},
        {true, "true"},
        {false, "false"},
        {JSONObject::NULL_, "null"},
        {"", "\"\""},
        {"q\"\\", "\"q\\\"\\\\\""},
        {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
        {"1/2", "\"1/2\""},
    };
    for (const Case& c : cases) EXPECT_EQ(JSONObject::ValueToString(c.value), c.written) << c.written;

    // The stream form also escapes C1 controls and the general punctuation block.
    std::ostringstream out;
    // The bytes are U+0085, U+2014 and U+2122. The first two lie in the escaped ranges, while the
    // trademark sign is past the punctuation block and is copied unchanged.
    JSONObject::Quote("\xC2\x85 \xE2\x80\x94 \xE2\x84\xA2", out);
    EXPECT_EQ(out.str(), "\"\\u0085 \\u2014 \xE2\x84\xA2\"");
    EXPECT_EQ(JSONObject::Quote("\xC2\x85"), "\"\xC2\x85\"");
}

TEST_F(JSONTest, IndentedWriterLayout) {
    JSONObject two;
    two.Put("a", 1).Put("b", "x");
    // With two keys, each goes on its own line at the indent factor. A factor of 0 gives the
    // one-line form without a blank after the colon.
    EXPECT_EQ(Indented(two, 2), "{\n  \"a\": 1,\n  \"b\": \"x\"\n}");
    EXPECT_EQ(Indented(two, 0), "{\"a\":1,\"b\":\"x\"}");

    JSONObject one;
    one.Put("k", std::make_shared<JSONObject>(two));
    // An object with a single key stays on the line and adds no indent, so the inner keys stand at
    // 2 columns and not at 4.
    EXPECT_EQ(Indented(one, 2), "{\"k\": {\n  \"a\": 1,\n  \"b\": \"x\"\n}}");

    auto list = std::make_shared<JSONArray>();
    list->myArrayList = {1, 2.5};
    JSONObject withList;
    withList.Put("l", list).Put("e", std::make_shared<JSONObject>());
    // Starting at indent 1 with factor 2, the keys stand at column 1 + 2 = 3, the array elements
    // at 5, and the closing brace returns to 1.
    EXPECT_EQ(Indented(withList, 2, 1), "{\n   \"l\": [\n     1,\n     \"2.5\"\n   ],\n   \"e\": {}\n }");
    EXPECT_EQ(list->ToString(0), "[1,\"2.5\"]");
    EXPECT_EQ(JSONArray().ToString().value_or("<null>"), "[]");
}

TEST_F(JSONTest, CustomValuesWriteThemselves) {
    JSONObject good;
    good.Put("c", std::make_shared<Custom>("[1]"));
    // The text is inserted as it is, without quotes, so the value appears as an array and not as a
    // string.
    EXPECT_EQ(Compact(good), "{\"c\":[1]}");

    JSONObject bad;
    bad.Put("c", std::make_shared<Custom>(std::nullopt));
    // ToString turns the failure into an empty optional, while ValueToString below raises it. A
    // caller of the compact form has to test the result.
    EXPECT_FALSE(bad.ToString().has_value());
    EXPECT_EQ(JsonError([&] { JSONObject::ValueToString(bad.Get("c")); }), "Bad value from toJSONString: ");
    EXPECT_EQ(Indented(bad, 0), "{\"c\":\"custom\"}"); // the indented form falls back to the quoted text form

    JSONObject broken;
    broken.Put("c", std::make_shared<Custom>("1", true));
    // JsonError catches JSONException alone, so getting this message shows that the value's
    // runtime_error was converted, with its text kept.
    EXPECT_EQ(JsonError([&] { JSONObject::ValueToString(broken.Get("c")); }), "custom value broke");
    EXPECT_EQ(JsonError([&] { Indented(broken, 2); }), "custom value broke");

    // A failure deep inside makes the whole compact text fail, not a text with a hole in it.
    JSONObject outer;
    outer.Put("inner", std::make_shared<JSONObject>(bad));
    EXPECT_FALSE(outer.ToString().has_value());
}

TEST_F(JSONTest, NestingDeeperThan512LevelsIsRefused) {
    // Builds an object around depth - 1 brackets, so depth counts the outer object as the first
    // level.
    auto nested = [](int depth, char open, char close) {
        return std::string("{'a':") + std::string(static_cast<std::size_t>(depth - 1), open) +
               std::string(static_cast<std::size_t>(depth - 1), close) + "}";
    };
    EXPECT_NO_THROW(JSONObject(nested(JSONTokener::MAX_DEPTH, '[', ']')));
    // The refused text has 512 brackets after the five characters {'a': and so the error falls on
    // the last opening one, at 5 + 512 = 517.
    EXPECT_EQ(JsonError([&] { JSONObject(nested(JSONTokener::MAX_DEPTH + 1, '[', ']')); }),
              "Nesting deeper than 512 levels at character 517");
    // Hostile depth fails the same way instead of exhausting the stack.
    EXPECT_NE(JsonError([&] { JSONObject(nested(200000, '[', ']')); }).find("Nesting deeper than 512 levels"),
              std::string::npos);
    std::string objects;
    // None of these objects is closed. The depth error still comes first, since the limit is met
    // while the opening braces are read.
    for (int i = 0; i < 100000; ++i) objects += "{a:";
    EXPECT_NE(JsonError([&] { JSONObject o(objects); }).find("Nesting deeper than 512 levels"), std::string::npos);

    // A structure that holds itself cannot be written, and says so instead of recursing without end.
    auto loop = std::make_shared<JSONObject>();
    // The object now owns itself through its shared pointer, a cycle that reference counting
    // cannot free until the key is removed.
    loop->Put("self", loop);
    EXPECT_FALSE(loop->ToString().has_value());
    EXPECT_NE(JsonError([&] { Indented(*loop, 2); }).find("Nesting deeper"), std::string::npos);
    loop->Remove("self"); // let it go
}

TEST_F(JSONTest, StringToValueAndCharAt) {
    struct Case {
        const char* text;
        Value expected;
    };
    // Octal and hex forms may fill 32 bits and wrap to a signed int, so 0xFFFFFFFF becomes -1,
    // while 0x100000000 needs a 33rd bit and stays text. 1e400 is beyond a double and stays text
    // too. A leading zero means octal (00012 is 8 + 2 = 10), but not after a sign, so -012 is -12.
    const Case cases[] = {
        {"", ""},         {"true", "true"},     {"0", 0},           {"037777777777", -1},
        {"0xFFFFFFFF", -1}, {"0x100000000", "0x100000000"}, {"1e400", "1e400"}, {"-0.25", -0.25},
        {"+-1", "+-1"},   {"00012", 10},        {"-012", -12},
    };
    for (const Case& c : cases) EXPECT_EQ(JSONObject::StringToValue(c.text), c.expected) << c.text;

    EXPECT_EQ(CharAtExtention::CharAt("abc", 1), "b");
    EXPECT_EQ(CharAtExtention::CharAt("abc", 3), "");
    EXPECT_EQ(CharAtExtention::CharAt("abc", -1), "");
    // The index counts characters and not bytes: the accented letter takes two bytes, yet x is at
    // index 1. An index outside the text gives an empty string.
    EXPECT_EQ(CharAtExtention::CharAt("\xC3\xA9x", 1), "x");
}

TEST(JSONExceptionTest, WritesItsLineToStandardOutput) {
    testing::internal::CaptureStdout();
    // Constructing the exception is enough to write the line; nothing is thrown here.
    JSONException e("Null key.");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "JSONException=Null key.\n");
    EXPECT_STREQ(e.what(), "Null key.");
}

} // namespace
