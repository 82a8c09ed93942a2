/*
 * Checks that property list values survive the trip to XML or binary bytes and back, and that
 * input or values which cannot make that trip are turned away with a message. The round-trip tests
 * build a PlistValue, pass it to PropertyList::Serialize, hand the bytes to PropertyList::Parse
 * and compare the result with the original. Others feed hand-made or damaged bytes straight to
 * Parse, to reach shapes that Serialize would not write. EveryKind supplies the shared sample, and
 * its date argument has to suit the form being written.
 */
#include "engine/storage/Base64.h"
#include "engine/storage/PropertyList.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

using engine::PlistArray;
using engine::PlistDictionary;
using engine::PlistFormat;
using engine::PlistType;
using engine::PlistValue;
using engine::PropertyList;

namespace {

// Sample for the round trips and raw material for the damaged input. With wholeSecondDates false,
// "date" gets 250000 extra microseconds, a quarter second that the binary form can hold. Null is
// left out because Serialize refuses it.
PlistValue EveryKind(bool wholeSecondDates) {
    PlistDictionary inner;
    inner.Set("zeta", PlistValue::Integer(1)); // keys keep their order, not sorted
    inner.Set("alpha", PlistValue::Integer(2));
    PlistDictionary root;
    root.Set("flag", PlistValue::Boolean(true));
    root.Set("off", PlistValue::Boolean(false));
    root.Set("negative", PlistValue::Integer(-42));
    // This is 2^53 + 1, the first positive whole number a double cannot hold. Passed through a
    // double it would come back as 9007199254740992 and fail the comparison.
    root.Set("big", PlistValue::Integer(INT64_C(9007199254740993)));
    root.Set("real", PlistValue::Real(0.1));
    root.Set("tiny", PlistValue::Real(-1.5e-300));
    // Mixes two-byte and three-byte UTF-8 characters with the ones XML has to escape.
    root.Set("text", PlistValue::String("caf\xc3\xa9 <&> \xe4\xb8\xad"));
    root.Set("date", PlistValue::Date({INT64_C(1583065800) * 1000000 + (wholeSecondDates ? 0 : 250000)}));
    // One day before 1970, so the count of microseconds is negative.
    root.Set("old", PlistValue::Date({INT64_C(-86400) * 1000000}));
    // The length is spelled out because the first byte is NUL; built from the literal alone, the
    // string would be empty.
    root.Set("blob", PlistValue::Data(std::string("\0\x01\xff\x89PNG", 7)));
    root.Set("list", PlistValue::Array({PlistValue::String("a"), PlistValue::Array(), PlistValue::Dictionary()}));
    root.Set("inner", PlistValue::Dictionary(inner));
    return PlistValue::Dictionary(root);
}

// Builds an XML list of depth arrays, each the sole content of the one around it. Nested(2) gives
// two opening and two closing array tags.
std::string Nested(int depth) {
    std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) text += "<array>";
    for (int i = 0; i < depth; ++i) text += "</array>";
    return text + "</plist>";
}

} // namespace

TEST(PropertyListTest, ReadsTheShippedProductList) {
    std::string error;
    auto root = PropertyList::ParseFile(storage_test::FixturePath("productInfo.plist"), &error);
    ASSERT_TRUE(root) << error;
    const PlistArray* products = root->AsArray();
    ASSERT_TRUE(products);
    ASSERT_EQ(products->size(), 2u);
    const PlistValue& first = (*products)[0];
    EXPECT_EQ(first.AsDictionary()->Keys(),
              (std::vector<std::string>{"productID", "productPrice", "coins", "bonus", "consumable"}));
    EXPECT_EQ(first.Find("productID")->AsString(), "com.example.coins.small");
    // The price is a string element that happens to hold a digit, so it is read as text, while
    // "coins" below is a real integer.
    EXPECT_EQ(first.Find("productPrice")->AsString(), "6");
    EXPECT_EQ(first.Find("coins")->AsInteger(), 120);
    EXPECT_EQ(first.Find("bonus")->AsReal(), 1.5);
    EXPECT_TRUE(first.Find("consumable")->AsBoolean());
    const PlistValue& second = (*products)[1];
    EXPECT_EQ(second.Find("coins")->AsInteger(), -1);
    EXPECT_EQ(second.Find("since")->AsDate()->unixMicroseconds, INT64_C(1583065800) * 1000000);
    EXPECT_EQ(second.Find("icon")->AsData()->bytes, "\x89PNG\r\n\x1a\n");
    // Asking for the wrong kind hands back the caller's fallback instead of converting: the
    // integer -1 does not become "-1".
    EXPECT_EQ(second.Find("coins")->AsString("not text"), "not text");
    EXPECT_EQ(second.Find("missing"), nullptr);
}

TEST(PropertyListTest, BothFormsRoundTripEveryKind) {
    struct Case {
        PlistFormat format;
        bool wholeSecondDates; // XML dates carry whole seconds only
        const char* prefix;
    } cases[] = {{PlistFormat::Xml, true, "<?xml"}, {PlistFormat::Binary, false, "bplist00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        const PlistValue value = EveryKind(c.wholeSecondDates);
        std::string error;
        auto bytes = PropertyList::Serialize(value, c.format, &error);
        ASSERT_TRUE(bytes) << error;
        EXPECT_TRUE(bytes->starts_with(c.prefix));
        auto back = PropertyList::Parse(*bytes, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->AsDictionary()->Keys(), value.AsDictionary()->Keys());
        // Comparing key by key first makes a failure name the entry at fault; the comparison of
        // the whole value after it would only say that something differs.
        for (const std::string& key : value.AsDictionary()->Keys())
            EXPECT_TRUE(*back->Find(key) == *value.Find(key)) << key;
        EXPECT_TRUE(*back == value);
    }
}

TEST(PropertyListTest, BrokenInputIsRefusedWithAReason) {
    const std::string binary = *PropertyList::Serialize(EveryKind(false), PlistFormat::Binary);
    const std::string xml = *PropertyList::Serialize(EveryKind(true), PlistFormat::Xml);
    {
        // Beyond the depth limit, though fine for the library to write.
        PlistValue deep = PlistValue::Array();
        // Wraps an empty array 300 times, which gives 301 levels.
        for (int i = 0; i < 300; ++i) deep = PlistValue::Array({deep});
        EXPECT_FALSE(PropertyList::Serialize(deep, PlistFormat::Binary).has_value());
    }
    // Cutting 10 bytes off the binary list takes part of its 32-byte trailer, so the last 32 bytes
    // no longer line up with the trailer's fields. The broken-trailer case keeps the length but
    // fills those fields with 0xff, which makes the sizes, counts and offsets huge.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"plain text", "hello, I am no property list"},
        {"truncated XML", xml.substr(0, xml.size() / 2)},
        {"unclosed tags", "<plist><dict><key>a</key><string>b</string>"},
        {"binary magic only", "bplist00"},
        {"truncated binary", binary.substr(0, binary.size() - 10)},
        {"binary with a broken trailer", binary.substr(0, binary.size() - 32) + std::string(32, '\xff')},
        {"deeply nested XML", Nested(100000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared afresh in each round, so a message left by an earlier case cannot satisfy the
        // check below.
        std::string error;
        EXPECT_FALSE(PropertyList::Parse(c.bytes, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

TEST(PropertyListTest, DeepBinaryNestingIsRefusedBeforeParsing) {
    // A hand-made binary list: object i is a one-element array holding object i + 1, the last an empty one.
    constexpr int DEPTH = 100000;
    std::string objects;
    std::vector<std::uint32_t> offsets;
    for (int i = 0; i < DEPTH; ++i) {
        // Offsets count from the start of the file, hence the 8 for "bplist00". Each array but the
        // last takes 5 bytes, so object 0 sits at 8, object 1 at 13 and the last at 8 + 5 * 99999
        // = 500003.
        offsets.push_back(static_cast<std::uint32_t>(8 + objects.size()));
        if (i + 1 < DEPTH) {
            // The high half of the marker byte means array and the low half is the element count,
            // here 1.
            objects += '\xA1';
            std::uint32_t child = static_cast<std::uint32_t>(i + 1);
            // References are written high byte first. Four bytes are used because 100000 objects
            // do not fit in a two-byte reference.
            for (int b = 3; b >= 0; --b) objects += static_cast<char>(child >> (8 * b));
        } else {
            objects += '\xA0';
        }
    }
    std::string bytes = "bplist00" + objects;
    // The offset table follows the last object directly: 8 + 5 * 99999 + 1 = 500004.
    const std::uint64_t tableOffset = bytes.size();
    for (std::uint32_t offset : offsets)
        for (int b = 3; b >= 0; --b) bytes += static_cast<char>(offset >> (8 * b));
    // Bytes left at zero matter too: 16 to 23 hold the number of the root object, so reading
    // starts at object 0, the outermost array.
    std::string trailer(32, '\0');
    trailer[6] = 4; // offset size
    trailer[7] = 4; // reference size
    // Fills two big-endian 8-byte fields, the object count at 8 and the table offset at 24, from
    // the last byte backwards. DEPTH is 0x0186A0, so byte 15 gets 0xA0, byte 14 gets 0x86 and byte
    // 13 gets 0x01.
    for (int b = 0; b < 8; ++b) {
        trailer[8 + 7 - b] = static_cast<char>(std::uint64_t{DEPTH} >> (8 * b));
        trailer[24 + 7 - b] = static_cast<char>(tableOffset >> (8 * b));
    }
    bytes += trailer;
    std::string error;
    EXPECT_FALSE(PropertyList::Parse(bytes, &error).has_value());
    // The word "nested" tells the depth check's refusal from a general parse failure, which would
    // also return nothing.
    EXPECT_NE(error.find("nested"), std::string::npos) << error;
}

TEST(PropertyListTest, KeysHoldingNulAreRefusedBeforeTheLibraryWalksThem) {
    // One-entry dictionaries whose key is "\0a": as UTF-16 (the library asserts on it) and as ASCII.
    const std::string utf16 = *engine::Base64::Decode("YnBsaXN0MDDRAQJiAAAAYRABCAsQAAAAAAAAAQEAAAAAAAAAAwAAAAAAAAAAAAAAAAAAABI=");
    std::string ascii = utf16;
    // Five bytes replace five, so whatever follows keeps its position. They are the marker for a
    // two-character ASCII string, NUL, 'a', and then the one-byte integer 1.
    ascii.replace(11, 5, std::string("\x52\x00\x61\x10\x01", 5));
    for (const std::string& bytes : {utf16, ascii}) {
        std::string error;
        EXPECT_FALSE(PropertyList::Parse(bytes, &error).has_value());
        EXPECT_NE(error.find("NUL"), std::string::npos) << error;
    }
    // XML character references to U+0000 never reach a key.
    for (const char* xml : {"<plist><dict><key>a&#0;</key><integer>1</integer></dict></plist>",
                            "<plist><dict><key>a&#x0;b</key><integer>1</integer></dict></plist>"}) {
        std::string error;
        auto value = PropertyList::Parse(xml, &error);
        // Refusing the text and reading it with a key free of NUL are both accepted; a NUL inside
        // the key is not.
        if (value) {
            EXPECT_EQ(value->AsDictionary()->KeyAt(0).find('\0'), std::string::npos);
        }
    }
    // The same dictionary with a plain key reads.
    std::string plain = ascii;
    // Byte 11 is the string marker, so byte 12 is the first character of the key. Turning the NUL
    // there into 'b' gives "ba" and leaves the rest as it was, which shows that the NUL alone
    // caused the refusal.
    plain[12] = 'b';
    std::string error;
    auto value = PropertyList::Parse(plain, &error);
    ASSERT_TRUE(value) << error;
    EXPECT_EQ(value->Find("ba")->AsInteger(), 1);
}

TEST(PropertyListTest, WhatSerializeWritesReadsBack) {
    // A one-element array holding the ASCII-typed string "\x94", which is no UTF-8.
    const std::string bytes = *engine::Base64::Decode("YnBsaXN0MDChAVGUCAoAAAAAAAABAQAAAAAAAAACAAAAAAAAAAAAAAAAAAAADA==");
    PlistDictionary badKey;
    badKey.Set("\xff", PlistValue::Integer(1));
    // Three ways to break UTF-8: a lone Latin-1 byte, a lead byte with nothing after it, and an
    // encoded surrogate. The key "\xff" is a byte that UTF-8 never uses.
    std::vector<PlistValue> values = {PlistValue::String("caf\xe9"), PlistValue::String("\xc3"),
                                      PlistValue::String("\xed\xa0\x80"), PlistValue::Dictionary(badKey)};
    // Parse may refuse these bytes; the value then simply drops out of the test.
    if (auto read = PropertyList::Parse(bytes)) values.push_back(*read);
    for (const PlistValue& value : values) {
        for (PlistFormat format : {PlistFormat::Xml, PlistFormat::Binary}) {
            std::string error;
            auto written = PropertyList::Serialize(value, format, &error);
            // Either outcome passes, a refusal that mentions UTF-8 or bytes that read back equal.
            // Output that cannot be read again does not.
            if (!written) {
                EXPECT_NE(error.find("UTF-8"), std::string::npos) << error;
                continue;
            }
            auto back = PropertyList::Parse(*written, &error);
            ASSERT_TRUE(back) << "written but not read back: " << error;
            EXPECT_TRUE(*back == value);
        }
    }
}

TEST(PropertyListTest, BinaryDatesReadBackToTheMicrosecond) {
    // Microseconds since 1970: fractions the library's own reading cuts a microsecond short, and dates
    // before 2001 (the format's epoch) with a fraction, whose sign its reading loses.
    const std::int64_t dates[] = {INT64_C(1582541512870588), INT64_C(1582541512000014), INT64_C(978307200000511),
                                  INT64_C(978307195000007), INT64_C(-86402999993), INT64_C(978307200000000),
                                  INT64_C(978307199999999)};
    for (std::int64_t micros : dates) {
        SCOPED_TRACE(micros);
        const PlistValue value = PlistValue::Array({PlistValue::Date({micros})});
        std::string error;
        auto written = PropertyList::Serialize(value, PlistFormat::Binary, &error);
        ASSERT_TRUE(written) << error;
        auto back = PropertyList::Parse(*written, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ((*back->AsArray())[0].AsDate()->unixMicroseconds, micros);
    }
}

TEST(PropertyListTest, ValuesWithoutAWrittenFormAreRefused) {
    PlistDictionary withNull;
    // The Null sits one level down, so checking the root alone would miss it.
    withNull.Set("nothing", PlistValue());
    PlistDictionary nulKey;
    nulKey.Set(std::string("a\0b", 3), PlistValue::Integer(1));
    // The date is 2^60 microseconds, roughly 36,500 years after 1970. Both forms must refuse it,
    // as they must the other values here.
    const PlistValue cases[] = {
        PlistValue(),
        PlistValue::Dictionary(withNull),
        PlistValue::String(std::string("a\0b", 3)),
        PlistValue::Dictionary(nulKey),
        PlistValue::Date({INT64_C(1) << 60}),
    };
    for (const PlistValue& value : cases) {
        for (PlistFormat format : {PlistFormat::Xml, PlistFormat::Binary}) {
            std::string error;
            EXPECT_FALSE(PropertyList::Serialize(value, format, &error).has_value());
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(PropertyListTest, WriteFileThenParseFile) {
    storage_test::TempFolder temp;
    const PlistValue value = EveryKind(true);
    std::string error;
    // Nothing here creates "store" beforehand, so WriteFile has to make the missing folder itself.
    ASSERT_TRUE(PropertyList::WriteFile(temp / "store" / "productInfo.plist", value, PlistFormat::Xml, &error)) << error;
    auto back = PropertyList::ParseFile(temp / "store" / "productInfo.plist", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(*back == value);
    EXPECT_FALSE(PropertyList::ParseFile(temp / "missing.plist", &error).has_value());
    EXPECT_FALSE(error.empty());
}

TEST(PlistValueTest, DictionaryKeepsOrderAndReplacesInPlace) {
    PlistDictionary d;
    d.Set("b", PlistValue::Integer(1));
    d.Set("a", PlistValue::Integer(2));
    d.Set("c", PlistValue::Integer(3));
    // Setting an existing key swaps its value, here even for another kind, and leaves the key in
    // first place.
    d.Set("b", PlistValue::String("again"));
    EXPECT_EQ(d.Keys(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(d.Find("b")->AsString(), "again");
    EXPECT_TRUE(d.Remove("a"));
    EXPECT_FALSE(d.Remove("a"));
    // Removing "a" moves "c" from index 2 to 1, and lookup by name and by position must both
    // follow.
    EXPECT_EQ(d.Find("c")->AsInteger(), 3);
    EXPECT_EQ(d.KeyAt(1), "c");
    // An integer can be read as a real, but a string is not turned into an integer and yields the
    // fallback.
    EXPECT_EQ(PlistValue::Integer(4).AsReal(), 4.0);
    EXPECT_EQ(PlistValue::String("x").AsInteger(-1), -1);
    EXPECT_EQ(PlistValue().Type(), PlistType::Null);
}
