// Insertion-ordered maps and their script face: live views on fields and shared maps, lookups, errors, pairs
// in order, nested tables of shared records shown as their own classes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/lua/Lua.h"
#include "engine/runtime/Log.h"

namespace {

using engine::lua::ClassBuilder;
using engine::lua::OrderedMap;

// The virtual destructor makes the type polymorphic. Without that, the real class of a record
// could not be told from an Item pointer, and the dynamic_cast further down would not compile.
class Item {
public:
    virtual ~Item() = default;
    int weight = 1;
    static void Bind(ClassBuilder<Item>& c) {
        c.Constructor<>();
        c.Field("weight", &Item::weight);
    }
};

class BigItem : public Item {
public:
    std::string label = "big";
    static void Bind(ClassBuilder<BigItem>& c) {
        c.Base<Item>();
        c.Constructor<>();
        c.Field("label", &BigItem::label);
    }
};

// As map keys these appear in scripts as plain integers, so store.rooms[1] is the Hall entry.
enum class Room { None = 0, Hall = 1, Attic = 2 };
using Shelves = OrderedMap<std::string, std::shared_ptr<Item>>;

// Covers two shapes of map field: one held directly with plain values, and one whose values are
// shared maps of shared records.
class Store {
public:
    OrderedMap<std::string, int> scores;
    OrderedMap<Room, std::shared_ptr<Shelves>> rooms;
    static void Bind(ClassBuilder<Store>& c) {
        c.Constructor<>();
        c.Field("scores", &Store::scores);
        c.Field("rooms", &Store::rooms);
    }
};

class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEcho(false);
        engine::lua::ClassList classes;
        classes.Add<Item>("Item").Add<BigItem>("BigItem").Add<Store>("Store");
        ASSERT_TRUE(classes.RegisterInto(state));
        store->scores.Add("a", 1);
        store->scores.Add("b", 2);
        // The store is shared, not copied: the tests change it from the script and check it from
        // C++, or the other way round.
        ASSERT_TRUE(state.SetGlobal("store", store));
    }
    void Run(const std::string& code) {
        engine::LuaCallResult r = state.DoString(code, "test");
        // A failed assertion leaves this helper only; the test that called it goes on.
        ASSERT_TRUE(r.ok) << code << "\n" << r.error;
    }
    std::string Fail(const std::string& code) {
        engine::LuaCallResult r = state.DoString(code, "test");
        EXPECT_FALSE(r.ok) << code;
        return r.error;
    }
    std::shared_ptr<Store> store = std::make_shared<Store>();
    engine::LuaState state;
};

TEST(OrderedMapTest, KeepsInsertionOrderThroughReplaceRekeyAndRemove) {
    OrderedMap<std::string, int> m;
    EXPECT_TRUE(m.Add("z", 1));
    EXPECT_TRUE(m.Add("a", 2));
    EXPECT_FALSE(m.Add("z", 9)) << "Add refuses a present key";
    // The entries go from z1 a2 to z3 a2, then z3 a2 a4. Renaming position 0 gives y3 a2 a4,
    // keeping place and value, and removing "a" takes the first match alone, which leaves y3 a4.
    m.Set("z", 3); // in place
    m.Append("a", 4); // a second entry under one key
    ASSERT_EQ(m.Count(), 3u);
    EXPECT_EQ(*m.Get("a"), 2) << "a lookup answers the first entry";
    m.RekeyAt(0, "y");
    EXPECT_FALSE(m.Contains("z"));
    EXPECT_EQ(m.Find("y"), 0u);
    EXPECT_TRUE(m.Remove("a"));
    EXPECT_EQ(*m.Get("a"), 4) << "the second entry answers once the first is gone";
    std::string order;
    for (const auto& e : m) order += e.key + std::to_string(e.value);
    EXPECT_EQ(order, "y3a4");
}

TEST_F(MapViewTest, FieldMapsChangeInPlaceAndKeepTheirOrder) {
    // Starting from a=1 and b=2, c and d join at the end, a is overwritten where it stands, and b
    // and d go, so the walk must read a=10,c=3. An absent key makes TryGetValue answer false where
    // plain indexing would raise.
    Run(R"(
        local m = store.scores
        assert(m.Count == 2 and #m == 2)
        assert(m["a"] == 1 and m.b == 2)
        m["c"] = 3
        m:Add("d", 4)
        m["a"] = 10                      -- replaced in its place
        assert(m:Remove("b") and not m:Remove("b"))
        m["d"] = nil                     -- nil removes
        assert(m:ContainsKey("c") and not m:ContainsKey("d"))
        local ok, v = m:TryGetValue("c")
        assert(ok == true and v == 3)
        ok, v = m:TryGetValue("nope")
        assert(ok == false)
        local seen = {}
        for k, v in pairs(m) do seen[#seen + 1] = k .. "=" .. v end
        assert(table.concat(seen, ",") == "a=10,c=3", table.concat(seen, ","))
    )");
    // Reading the field from C++ proves that the script's m was a view of this map and not a copy.
    ASSERT_EQ(store->scores.Count(), 2u);
    EXPECT_EQ(store->scores.At(0).key, "a");
    EXPECT_EQ(store->scores.At(0).value, 10);
    EXPECT_EQ(store->scores.At(1).key, "c");
}

TEST_F(MapViewTest, MisusesRaiseClearErrors) {
    // Reading an absent key raises instead of giving nil as a Lua table would. The number 7
    // matches no Room enumerator and is still reported as an ordinary missing key.
    const std::pair<const char*, const char*> cases[] = {
        {"return store.scores['x']", "the key 'x' is not in the map"},
        {"store.scores:Add('a', 5)", "an entry with the key 'a' is already in the map"},
        {"store.scores['a'] = 'many'", "number expected"},
        {"store.scores.Count = 3", "read-only"},
        {"return store.rooms[7]", "the key 7 is not in the map"},
    };
    for (const auto& [code, message] : cases) EXPECT_NE(Fail(code).find(message), std::string::npos) << code;
    // Two failed writes aimed at this entry, the Add of 5 and the assignment of 'many', and the
    // old value survives both.
    EXPECT_EQ(*store->scores.Get("a"), 1) << "a refused Add changes nothing";
}

TEST_F(MapViewTest, NestedSharedTablesAreLiveAndRecordsShowTheirOwnClass) {
    auto hall = std::make_shared<Shelves>();
    auto big = std::make_shared<BigItem>();
    hall->Add("left", std::make_shared<Item>());
    hall->Add("right", big);
    store->rooms.Add(Room::Hall, hall);
    // Keys 1 and 2 are Hall and Attic. The second lookup of rooms[2] must give the map that the
    // assignment stored, or the BigItem added through it would be lost. The walk removes entries
    // from the very map it is visiting and still has to report both keys.
    Run(R"(
        local hall = store.rooms[1]
        hall["left"].weight = 5
        assert(hall.right.label == "big", "a derived record held through its base shows its own fields")
        hall.right.label = "huge"
        store.rooms[2] = {}               -- a table becomes a new shared map
        store.rooms[2]:Add("top", BigItem())
        local keys = {}
        for k, item in pairs(hall) do
            keys[#keys + 1] = k
            hall:Remove(k)                 -- removing while walking is safe: the walk sees the entries it began with
        end
        assert(table.concat(keys, ",") == "left,right")
    )");
    // This pointer and the store share one map, so the script's removals show here. The record
    // itself lives on through big, which lets its label still be read.
    EXPECT_TRUE(hall->Empty());
    EXPECT_EQ(big->label, "huge");
    ASSERT_EQ(store->rooms.Count(), 2u);
    ASSERT_NE(store->rooms.Get(Room::Attic), nullptr);
    auto attic = *store->rooms.Get(Room::Attic);
    ASSERT_EQ(attic->Count(), 1u);
    // The record made by the script is kept behind an Item pointer with its full type, not cut
    // down to an Item.
    EXPECT_NE(dynamic_cast<BigItem*>(attic->At(0).value.get()), nullptr);
}

TEST_F(MapViewTest, PairsVisitsEveryEntryOfOneKey) {
    auto hall = std::make_shared<Shelves>();
    auto first = std::make_shared<Item>();
    auto second = std::make_shared<Item>();
    second->weight = 2;
    // Append accepts a key that is already present, where Add would refuse it; that is how two
    // entries come to share one key.
    hall->Append("same", first);
    hall->Append("same", second);
    store->rooms.Add(Room::Hall, hall);
    // The total of 3 is 1 + 2. If pairs looked each key up again, both steps would find the first
    // entry and the total would be 2.
    Run(R"(
        local hall = store.rooms[1]
        assert(hall.Count == 2 and hall.same.weight == 1)
        local total = 0
        for k, item in pairs(hall) do total = total + item.weight end
        assert(total == 3)
    )");
}

} // namespace
