/*
 * Round-trips small structs through serial::ToText and serial::FromText. Each struct's VisitFields
 * template hands its fields, with their keys, to whatever visitor it is given, so one function
 * serves both writing and reading, and its call order sets the key order in the text. Reading
 * works on an object that already has values: what the text lacks or gives in an unusable form
 * keeps its old value.
 */
#include <gtest/gtest.h>

#include "engine/serial/FieldSerializer.h"

using namespace engine;

namespace {

enum class Mode { Off = 0, On = 1 };

struct Inner {
    int level = 1;
    template <class V>
    void VisitFields(V& v) {
        v("level", level);
    }
};

struct Record {
    std::string packageName = "mainapp";
    int version = 3;
    float ratio = 0.1f;
    bool ready = false;
    Mode mode = Mode::Off;
    std::vector<Inner> items;
    std::map<std::string, int> counts;
    Vector2 offset{0.5f, 2};
    template <class V>
    void VisitFields(V& v) {
        v("packageName", packageName);
        v("version", version);
        v("ratio", ratio);
        v("ready", ready);
        v("mode", mode);
        v("items", items);
        v("counts", counts);
        v("offset", offset);
    }
};

TEST(FieldSerializerTest, WritesFieldsInDeclarationOrderWithShortFloats) {
    Record r;
    r.items = {Inner{2}};
    r.counts = {{"a", 1}};
    EXPECT_EQ(serial::ToText(r),
              R"({"packageName":"mainapp","version":3,"ratio":0.1,"ready":false,"mode":0,"items":[{"level":2}],)"
              R"("counts":{"a":1},"offset":{"x":0.5,"y":2}})");
}

TEST(FieldSerializerTest, ReadingKeepsDefaultsForMissingAndMistypedKeys) {
    Record r;
    std::string error;
    // The text opens with the UTF-8 byte order mark, which the reader has to skip. A string can't
    // fill the float, so ratio stays 0.1, while the number 1 is accepted for the bool; the empty
    // item gets Inner's default level of 1.
    ASSERT_TRUE(serial::FromText("\xEF\xBB\xBF{\"version\": 9, \"ratio\": \"x\", \"mode\": 1, \"items\": [{}, {\"level\": 5}],"
                                 " \"unknown\": true, \"ready\": 1}",
                                 r, &error));
    EXPECT_EQ(r.packageName, "mainapp");
    EXPECT_EQ(r.version, 9);
    EXPECT_FLOAT_EQ(r.ratio, 0.1f);
    EXPECT_EQ(r.mode, Mode::On);
    ASSERT_EQ(r.items.size(), 2u);
    EXPECT_EQ(r.items[0].level, 1);
    EXPECT_EQ(r.items[1].level, 5);
    EXPECT_TRUE(r.ready);
    EXPECT_FALSE(serial::FromText("{\"version\": ", r, &error));
    EXPECT_EQ(r.version, 9); // a failed parse changes nothing
}

struct Small {
    std::int8_t tiny = 1;
    unsigned count = 2;
    template <class V>
    void VisitFields(V& v) {
        v("tiny", tiny);
        v("count", count);
    }
};

TEST(FieldSerializerTest, IntegersOutOfRangeKeepTheOldValue) {
    Small s;
    // 300 is above the int8_t limit of 127 and -1 is below zero for an unsigned. Neither is
    // clamped or wrapped; a plain cast would give 44 and a huge count.
    serial::FromText(R"({"tiny": 300, "count": -1})", s);
    EXPECT_EQ(s.tiny, 1);
    EXPECT_EQ(s.count, 2u);
    // 4.0 has no fractional part, so it still counts as an integer.
    serial::FromText(R"({"tiny": -5, "count": 4.0})", s);
    EXPECT_EQ(s.tiny, -5);
    EXPECT_EQ(s.count, 4u);
}

} // namespace
