// The pooled list: array reuse by exact length, the clean-up of idle pools, list operations and the script face.
// Each test uses its own element type, so it starts with a fresh pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/services/BetterList.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"

namespace {

// N is unused in the body; it makes Item<1> and Item<2> different types, and so gives them
// separate pools. Equality compares v alone, so two items with equal v and different tag count as
// the same.
template <int N>
struct Item {
    int v = 0;
    int tag = 0;
    bool operator==(const Item& o) const { return v == o.v; }
};

// Returns -1 when the pool has no node for this exact length, and 0 when the node exists but holds
// no free array. The tests rely on telling these two apart.
template <class T>
int FreeArrays(int length) {
    const auto* node = BetterList<T>::FindPoolNode(length);
    return node ? static_cast<int>(node->bufferPool.size()) : -1;
}

template <class T>
std::vector<int> Values(const BetterList<T>& list) {
    std::vector<int> out;
    for (const T& item : list) out.push_back(item.v);
    return out;
}

TEST(BetterListTest, GrowthTakesAndReturnsPooledArraysByLength) {
    using T = Item<1>;
    BetterList<T> a;
    a.Add({1});
    EXPECT_EQ(a.Length(), 32);
    EXPECT_EQ(FreeArrays<T>(32), 0); // a node of length 32 now exists, empty
    // Values 2 to 32 fill the 32 slots exactly, so the next Add has to grow the array.
    for (int i = 2; i <= 32; ++i) a.Add({i});
    // Kept to compare addresses later; it is not read through once the list has moved to its
    // larger array.
    const T* first = a.buffer.data();
    a.Add({33});
    EXPECT_EQ(a.Length(), 64);
    EXPECT_EQ(a.size, 33);
    EXPECT_EQ(a[32].v, 33);
    EXPECT_EQ(a[0].v, 1);
    EXPECT_EQ(FreeArrays<T>(32), 1);

    // The next list of this element type that grows from nothing takes that array.
    BetterList<T> b;
    b.Add({7});
    EXPECT_EQ(b.buffer.data(), first);
    EXPECT_EQ(FreeArrays<T>(32), 0);
    b.Release();
    EXPECT_TRUE(b.buffer.empty());
    EXPECT_EQ(FreeArrays<T>(32), 1);

    // Lists of another element type have a pool of their own.
    EXPECT_EQ(FreeArrays<Item<2>>(32), -1);
}

TEST(BetterListTest, ReserveTakesTheShortestFreeArrayThatIsLongEnough) {
    using T = Item<3>;
    BetterList<T> fresh;
    // Nothing is pooled yet, so a new array is made, longer than asked for. The list stays alive
    // and unreleased, which keeps its 192 slots out of the choice below.
    fresh.Reserve(100);
    EXPECT_EQ(fresh.Length(), 192);

    // Free arrays of 150 and 120: the 120 is taken, the 150 stays.
    for (int length : {150, 120}) {
        BetterList<T> l;
        // The 150 is handed back before the 120, so taking the earliest match freed would give 150
        // and fail the test.
        for (int i = 0; i < length; ++i) l.Add({i});
        l.Trim();
        ASSERT_EQ(l.Length(), length);
        l.Release();
    }
    BetterList<T> reserved;
    reserved.Reserve(100);
    EXPECT_EQ(reserved.Length(), 120);
    EXPECT_EQ(FreeArrays<T>(150), 1);
    EXPECT_EQ(FreeArrays<T>(120), 0);
    reserved.Reserve(50); // long enough already
    EXPECT_EQ(reserved.Length(), 120);
}

TEST(BetterListTest, IdlePoolsThatAreNotPowersOfTwoEmptyOneNodePerFrame) {
    using T = Item<4>;
    engine::Runtime rt;
    // Free arrays of lengths 5 and 7 (from Trim) and one of 32 (handed back by the Trims, reused in between).
    for (int length : {5, 7}) {
        BetterList<T> l;
        for (int i = 0; i < length; ++i) l.Add({i});
        l.Trim();
        EXPECT_EQ(l.Length(), length);
        l.Release();
    }
    ASSERT_EQ(FreeArrays<T>(5), 1);
    ASSERT_EQ(FreeArrays<T>(7), 1);
    ASSERT_EQ(FreeArrays<T>(32), 1);

    // A lookup that leaves the three nodes as they were: take a 32-array and hand it back.
    BetterList<T> probe;
    auto lookupFrame = [&] {
        // The step comes first so that every call makes its lookup in a new frame. With one node
        // examined per frame, three calls are enough to go round the nodes of 5, 7 and 32.
        rt.Step(1.0f / 60);
        probe.Add({1});
        probe.Release();
    };
    // Together with the three lookup frames below this makes collectCondition - 7 frames, still
    // short of the limit.
    for (int i = 0; i < BetterList<T>::collectCondition - 10; ++i) rt.Step(1.0f / 60);
    for (int i = 0; i < 3; ++i) lookupFrame();
    EXPECT_EQ(FreeArrays<T>(5), 1) << "not idle long enough";
    EXPECT_EQ(FreeArrays<T>(7), 1);

    // These 20 frames and the single one after them bring the total to collectCondition + 14, past
    // the limit for the two idle nodes.
    for (int i = 0; i < 20; ++i) rt.Step(1.0f / 60);
    // Many lookups in one frame examine one node only.
    rt.Step(1.0f / 60);
    for (int i = 0; i < 10; ++i) {
        probe.Add({1});
        probe.Release();
    }
    // Before the ten lookups the sum was 2. One examined node can lower it by one at most, and by
    // nothing if the 32 node was the one examined.
    EXPECT_GE(FreeArrays<T>(5) + FreeArrays<T>(7), 1);
    for (int i = 0; i < 3; ++i) lookupFrame();
    EXPECT_EQ(FreeArrays<T>(5), 0);
    EXPECT_EQ(FreeArrays<T>(7), 0);
    EXPECT_EQ(FreeArrays<T>(32), 1) << "power-of-two pools are never emptied";
    EXPECT_NE(BetterList<T>::FindPoolNode(5), nullptr) << "the node itself stays";
}

TEST(BetterListTest, ToArrayHandsOutACopyThatPoolReuseCannotOverwrite) {
    using T = Item<5>;
    BetterList<T> empty;
    // Add and then Clear leaves a list of size 0 that still owns a 32-array. ToArray must then
    // answer nothing and also give that array back.
    empty.Add({1});
    empty.Clear();
    EXPECT_FALSE(empty.ToArray().has_value());
    EXPECT_TRUE(empty.buffer.empty());
    EXPECT_EQ(FreeArrays<T>(32), 1);

    BetterList<T> a;
    for (int i = 1; i <= 5; ++i) a.Add({i});
    // Trims the list to 5 slots as a side effect. The returned vector has to be separate storage,
    // since the list's own array is about to be reused.
    std::optional<std::vector<T>> array = a.ToArray();
    ASSERT_TRUE(array.has_value());
    EXPECT_EQ(a.Length(), 5); // trimmed
    const T* shared = a.buffer.data();
    a.Release(); // its 5-array goes back to the pool ...
    BetterList<T> b;
    for (int i = 0; i < 5; ++i) b.Add({100 + i});
    b.Trim(); // ... and is reused here
    // Without this the test would prove nothing: the values 100 to 104 must really have been
    // written over the array that a used.
    ASSERT_EQ(b.buffer.data(), shared);
    ASSERT_EQ(array->size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ((*array)[static_cast<std::size_t>(i)].v, i + 1);
}

TEST(BetterListTest, EditingOperationsAndTheirEdges) {
    using T = Item<6>;
    BetterList<T> l;
    // On an empty list Pop gives a default item and the removals do nothing, while the index
    // operator throws because there is no array behind it.
    EXPECT_EQ(l.Pop().v, 0);
    l.RemoveAt(0);
    EXPECT_FALSE(l.Remove({1}));
    EXPECT_FALSE(l.Contains({1}));
    EXPECT_EQ(l.IndexOf({1}), -1);
    EXPECT_THROW(l[0], std::out_of_range);

    // Step by step: {1}, then {1, 2}, then {0, 1, 2}, then 9 goes in before the 2.
    l.Insert(-1, {1}); // bad indexes append
    l.Insert(5, {2});
    l.Insert(0, {0});
    l.Insert(2, {9});
    EXPECT_EQ(Values(l), (std::vector<int>{0, 1, 9, 2}));
    l.AddRange({{3}, {4}, {5}}, 2);
    EXPECT_EQ(Values(l), (std::vector<int>{0, 1, 9, 2, 3, 4}));
    // Arguments are the target index, the first source entry, the source and a count. Starting at
    // source entry 1 leaves just the 8, so the count of 10 is cut to 1.
    l.InsertRange(1, 1, {{7}, {8}}, 10);
    EXPECT_EQ(Values(l), (std::vector<int>{0, 8, 1, 9, 2, 3, 4}));
    // Unlike Insert, a bad index throws here: the size is 7, so 8 is past the end. The next call
    // fails on its source start, 3 in a collection of one.
    EXPECT_THROW(l.InsertRange(8, {{1}}, 1), std::out_of_range);
    EXPECT_THROW(l.InsertRange(0, 3, {{1}}, 1), std::out_of_range);
    EXPECT_THROW(l.InsertRange(-1, {{1}}, 1), std::out_of_range);
    l.InsertRange(0, {{1}}, 0);
    EXPECT_EQ(l.size, 7);

    // Takes out the 9, then the leading 0; index 99 is ignored. Five items remain, so slot 5 is
    // the first one freed.
    EXPECT_TRUE(l.Remove({9}));
    l.RemoveAt(0);
    l.RemoveAt(99);
    EXPECT_EQ(Values(l), (std::vector<int>{8, 1, 2, 3, 4}));
    EXPECT_EQ(l.buffer[5].v, 0); // the freed slots are reset
    EXPECT_EQ(l.Pop().v, 4);
    EXPECT_EQ(l.size, 4);
    EXPECT_EQ(l.buffer[4].v, 0);
    l[0].v = 10;
    EXPECT_EQ(l[0].v, 10);
    EXPECT_EQ(l[20].v, 0) << "beyond size but inside the array";
    EXPECT_THROW(l[32], std::out_of_range);

    // The list's own array as the collection.
    l.InsertRange(0, l.buffer, 2);
    EXPECT_EQ(Values(l), (std::vector<int>{10, 1, 10, 1, 2, 3}));

    // The enumerator reads size at each step; resetting is refused.
    auto e = l.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    // The enumerator stands on index 0, so with size cut to 1 there is no next item.
    l.size = 1;
    EXPECT_FALSE(e.MoveNext());
    EXPECT_THROW(e.Reset(), std::logic_error);
}

TEST(BetterListTest, SortIsAStableBubbleSort) {
    using T = Item<7>;
    // The values lie between 0 and 4, so the subtraction cannot overflow.
    auto byValue = [](const T& a, const T& b) { return a.v - b.v; };
    std::mt19937 random(7);
    for (int n : {0, 1, 2, 3, 10, 57}) {
        std::vector<T> items;
        // Five possible values force many ties in the longer lists, and tag records the starting
        // position, so a swap of equal items shows up. The fixed seed repeats the same data on
        // every run.
        for (int i = 0; i < n; ++i) items.push_back({static_cast<int>(random() % 5), i});
        BetterList<T> l;
        l.AddRange(items, n);
        l.Sort(byValue);
        std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.v < b.v; });
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(l[i].v, items[static_cast<std::size_t>(i)].v) << n;
            EXPECT_EQ(l[i].tag, items[static_cast<std::size_t>(i)].tag) << "stable, n = " << n;
        }
    }
    BetterList<T> same;
    for (int i = 0; i < 6; ++i) same.Add({i});
    // A comparison that calls everything equal must still end, and must move nothing.
    same.Sort([](const T&, const T&) { return 0; });
    EXPECT_EQ(Values(same), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(BetterListTest, ScriptsUseTheListOfTexts) {
    engine::Log::SetConsoleEcho(false);
    engine::LuaState state;
    engine::lua::ClassList classes;
    classes.Add<BetterList<std::string>>("BetterList");
    ASSERT_TRUE(classes.RegisterInto(state));
    // Shared with the script, so the edits made there can be checked from here afterwards.
    auto files = std::make_shared<BetterList<std::string>>();
    for (const char* name : {"b.png", "a.png"}) files->Add(name);
    ASSERT_TRUE(state.SetGlobal("files", files));
    // After Add and Insert the order is z, b, a, c, which puts c.png at index 3. Sorting gives a,
    // b, c, z; Pop takes z, and the final Remove leaves b and c.
    engine::LuaCallResult result = state.DoString(R"(
        assert(files.size == 2 and files[0] == "b.png")
        files:Add("c.png")
        files:Insert(0, "z.png")
        assert(files:Contains("a.png") and files:IndexOf("c.png") == 3)
        files:Sort(function(l, r) if l > r then return 1 elseif l < r then return -1 else return 0 end end)
        local names = {}
        for i = 0, files.size - 1 do names[#names + 1] = files[i] end
        assert(table.concat(names, ",") == "a.png,b.png,c.png,z.png", table.concat(names, ","))
        assert(files:Pop() == "z.png")
        local copy = files:ToArray()
        assert(copy.Count == 3 and copy[2] == "c.png")
        local made = BetterList()
        assert(made:ToArray() == nil)
        local ok = pcall(function() return files[99] end)
        assert(not ok, "an index outside the array is an error")
        files:Remove("a.png")
    )");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(files->size, 2);
    EXPECT_EQ((*files)[0], "b.png");
}

} // namespace
