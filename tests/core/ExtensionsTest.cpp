/*
 * Calls the Extensions helpers with small fixed inputs and checks their results, the type of error
 * thrown and side effects such as log lines, files on disk and running tweens. Groups that need a
 * runtime, a temporary folder, a UI canvas or a Lua state get a fixture that is built afresh for
 * every test, while the plain functions need none. Many tests loop over a local table of cases and
 * name the current row with SCOPED_TRACE, so a failure inside the loop tells which row broke. The
 * click tests feed in simulated touches and step frames, because the action runs only after an
 * animation. The script tests reach some of the same helpers through Lua.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/services/EventTriggerListener.h"
#include "core/services/Extensions.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- hierarchy paths

class ExtensionsHierarchyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        root = SceneObject::Create("Root");
        child = SceneObject::Create("Child");
        child->SetParent(root);
        leaf = SceneObject::Create("Leaf");
        leaf->SetParent(child);
        // A second object without a parent, so that a path lookup has more than one root to tell
        // apart.
        SceneObject::Create("Other");
    }
    // A member, so it is constructed before SetUp creates the first scene object. The pointers
    // below are plain observers that the fixture never deletes.
    Runtime rt;
    SceneObject* root = nullptr;
    SceneObject* child = nullptr;
    SceneObject* leaf = nullptr;
};

// The two overloads differ only in the leading slash, but the forms are not interchangeable: the
// lookup tested next finds nothing for a path that starts with a slash.
TEST_F(ExtensionsHierarchyTest, ObjectPathsHaveNoLeadingSlashAndTransformPathsDo) {
    EXPECT_EQ(Extensions::GetHierarchyPath(leaf), "Root/Child/Leaf");
    EXPECT_EQ(Extensions::GetHierarchyPath(root), "Root");
    EXPECT_EQ(Extensions::GetHierarchyPath(leaf->transform()), "/Root/Child/Leaf");
    EXPECT_EQ(Extensions::GetHierarchyPath(root->transform()), "/Root");
    // The cast picks the object overload; a bare nullptr would fit the transform overload equally
    // well.
    EXPECT_THROW(Extensions::GetHierarchyPath(static_cast<SceneObject*>(nullptr)), NullReferenceError);
}

TEST_F(ExtensionsHierarchyTest, FindWalksFromTheActiveScenesRoots) {
    leaf->SetActive(false); // inactive objects are found too
    struct Case {
        const char* path;
        SceneObject* expected;
    };
    // A path has to begin at a root and name each level. "Leaf" alone misses although such an
    // object exists, because it is not a root, and a gap in the middle such as "Missing" ends the
    // search with null instead of an error.
    const Case cases[] = {
        {"Root/Child/Leaf", leaf}, {"Root", root},     {"Root/Child", child},
        {"", nullptr},             {"Leaf", nullptr},  {"Root/Missing/Leaf", nullptr},
        {"/Root/Child", nullptr},  {"Missing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Transform* found = Extensions::FindByHierarchyPath(c.path);
        // A miss is turned into a null object first, so hits and misses share one comparison and a
        // null transform is never dereferenced.
        EXPECT_EQ(found ? found->gameObject() : nullptr, c.expected);
    }
    EXPECT_EQ(Extensions::FindByHierarchyPath(Extensions::GetHierarchyPath(leaf))->gameObject(), leaf)
        << "the object form of a path finds its object again";
}

TEST_F(ExtensionsHierarchyTest, GetOrAddComponentAddsOnlyOnce) {
    auto* rect = Extensions::GetOrAddComponent<uitest::Recorder>(leaf->transform());
    ASSERT_NE(rect, nullptr);
    // The same pointer must come back on the second call, and the count on the next line shows
    // that no further Recorder was attached behind it.
    EXPECT_EQ(Extensions::GetOrAddComponent<uitest::Recorder>(leaf->transform()), rect);
    EXPECT_EQ(leaf->GetComponents<uitest::Recorder>().size(), 1u);
    EXPECT_THROW(Extensions::GetOrAddComponent<uitest::Recorder>(nullptr), NullReferenceError);
}

// ---------------------------------------------------------------- collections

TEST(ExtensionsCollections, EmptinessOfMissingEmptyAndFilledCollections) {
    std::vector<int> none, some{1};
    std::map<int, int> map{{1, 2}};
    std::shared_ptr<std::vector<int>> missingShared;
    // The cast gives the call a collection type, which a bare nullptr does not carry. Null counts
    // as empty here, whether it is a raw pointer or an unset shared_ptr.
    EXPECT_TRUE(Extensions::IsEmpty(static_cast<std::vector<int>*>(nullptr)));
    EXPECT_FALSE(Extensions::IsNotEmpty(static_cast<std::vector<int>*>(nullptr)));
    EXPECT_TRUE(Extensions::IsEmpty(missingShared));
    EXPECT_FALSE(Extensions::IsNotEmpty(missingShared));
    EXPECT_TRUE(Extensions::IsEmpty(none));
    EXPECT_TRUE(Extensions::IsEmpty(&none));
    EXPECT_FALSE(Extensions::IsEmpty(some));
    EXPECT_TRUE(Extensions::IsNotEmpty(&some));
    EXPECT_TRUE(Extensions::IsNotEmpty(map));
}

TEST(ExtensionsCollections, GetRandomPicksEveryIndexAndLeavesTheSourceAloneWhenEmpty) {
    // A fixed seed makes the draws below repeatable, so the count check cannot pass on one run and
    // fail on the next.
    Random::InitState(7);
    const Random::State before = Random::GetState();
    // An empty list gives the default value of its element type: an empty string here, a null
    // pointer on the next line. The generator's state is compared around both calls because an
    // extra draw would shift the numbers that later users of the shared generator get.
    EXPECT_EQ(Extensions::GetRandom(std::vector<std::string>{}), "");
    EXPECT_EQ(Extensions::GetRandom(std::vector<Object*>{}), nullptr);
    const Random::State after = Random::GetState();
    EXPECT_EQ(before.s0, after.s0);
    EXPECT_EQ(before.s3, after.s3) << "an empty list draws no number";

    const std::vector<char> letters{'a', 'b', 'c'};
    std::map<char, int> seen;
    // With three letters, 300 draws give about 100 each. Asking for more than 50 leaves wide room
    // for chance, yet still catches an index that is rarely or never picked, such as the last one
    // after an off-by-one in the range.
    for (int i = 0; i < 300; ++i) ++seen[Extensions::GetRandom(letters)];
    EXPECT_EQ(seen.size(), 3u) << "every element can be picked, and nothing else";
    for (auto& [letter, count] : seen) EXPECT_GT(count, 50) << letter;
}

TEST(ExtensionsCollections, SubArrayCopiesABlockAndRefusesOneOutside) {
    const std::vector<int> data{0, 1, 2, 3, 4};
    struct Case {
        int offset, length;
        std::vector<int> expected;
        bool throws;
    };
    // The offset may equal the size as long as the length is 0, so 5+0 gives an empty block while
    // 6+0 throws. In the last row 1 plus the largest int does not fit in an int, so a bounds check
    // that simply added the two could wrap to a negative end and accept the block; the row demands
    // out_of_range instead.
    const Case cases[] = {
        {1, 3, {1, 2, 3}, false}, {0, 5, {0, 1, 2, 3, 4}, false}, {5, 0, {}, false},
        {4, 2, {}, true},         {-1, 1, {}, true},             {2, -1, {}, true},
        {6, 0, {}, true},         {1, std::numeric_limits<int>::max(), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
        if (c.throws)
            EXPECT_THROW(Extensions::SubArray(data, c.offset, c.length), std::out_of_range);
        else
            EXPECT_EQ(Extensions::SubArray(data, c.offset, c.length), c.expected);
    }
}

TEST(ExtensionsCollections, DistinctByKeepsTheFirstOfEachKeyLazily) {
    const std::vector<std::string> words{"apple", "avocado", "banana", "blueberry", "cherry", "apricot"};
    int keyCalls = 0;
    // The key function counts its own calls, which is how the test sees when the work is done.
    auto byInitial = Extensions::DistinctBy(words, [&](const std::string& w) {
        ++keyCalls;
        return w[0];
    });
    EXPECT_EQ(keyCalls, 0) << "nothing runs before the sequence is read";
    auto it = byInitial.begin();
    EXPECT_EQ(*it, "apple");
    EXPECT_EQ(keyCalls, 1) << "only the elements reached are keyed";
    // The initials run a, a, b, b, c, a, so "avocado", "blueberry" and "apricot" are dropped.
    // "apricot" shows that the whole pass is remembered and not just the previous element. Reading
    // starts from the beginning although an iterator was already taken above.
    EXPECT_EQ(byInitial.ToList(), (std::vector<std::string>{"apple", "banana", "cherry"}));
    EXPECT_EQ(byInitial.ToList(), (std::vector<std::string>{"apple", "banana", "cherry"}))
        << "each pass starts with no key seen";

    // A key type without a hash still compares by its own equality.
    struct Parity {
        bool even;
        bool operator==(const Parity&) const = default;
    };
    // 3 is the first odd number and 4 the first even one; 5, 7 and 8 repeat a parity already seen.
    // Using a list also shows that the source needs no random access.
    std::list<int> numbers{3, 5, 4, 7, 8};
    std::vector<int> out;
    for (int n : Extensions::DistinctBy(numbers, [](int n) { return Parity{n % 2 == 0}; })) out.push_back(n);
    EXPECT_EQ(out, (std::vector<int>{3, 4}));
}

// ---------------------------------------------------------------- numbers from text

class ExtensionsNumberTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
    }
    // Collects the messages logged during one test. The fixture is rebuilt for each test, so
    // nothing carries over from an earlier one.
    test_support::LogCapture log;
};

TEST_F(ExtensionsNumberTest, IntegersSplitAtEveryDelimiterAndLogEachPiece) {
    EXPECT_EQ(Extensions::ToIntArray("1,2,3", ','), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log.Texts(LogType::Log), (std::vector<std::string>{"===>1    with ,", "===>2    with ,", "===>3    with ,"}));

    struct Case {
        const char* text;
        const char* delimiter;
        // An empty list marks a row that must throw. It cannot be mistaken for a valid result,
        // since even an empty text is split into one piece and so yields a number or an error.
        std::vector<int> expected;
    };
    // The full-width comma takes three bytes, and cutting at its first byte alone would leave
    // stray bytes in front of 20. Its literal is broken before "20" because a hex escape would
    // otherwise swallow the digits that follow. The smallest int is written as a subtraction since
    // 2147483648 does not fit in an int before the minus sign is applied.
    const Case cases[] = {
        {"1,2,3", ",", {1, 2, 3}},
        {" 7 ;-8;+9", ";", {7, -8, 9}},
        {"4||5", "|x", {}}, // the text form uses its first character: the middle piece is empty
        {"10\xEF\xBC\x8C" "20", "\xEF\xBC\x8C", {10, 20}}, // a full-width comma stays whole
        {"2147483647,-2147483648", ",", {2147483647, -2147483647 - 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.expected.empty())
            EXPECT_THROW(Extensions::ToIntArray(c.text, std::string(c.delimiter)), std::invalid_argument);
        else
            EXPECT_EQ(Extensions::ToIntArray(c.text, std::string(c.delimiter)), c.expected);
    }
}

TEST_F(ExtensionsNumberTest, PiecesThatAreNoIntegerThrow) {
    log.Clear();
    EXPECT_THROW(Extensions::ToIntArray("", ','), std::invalid_argument);
    // The piece is logged even though it fails to parse, so the last log line points at the text
    // that caused the error.
    EXPECT_EQ(log.Texts(LogType::Log), (std::vector<std::string>{"===>    with ,"})) << "the single empty piece is the one that fails";
    // A trailing delimiter, as in "1,2,", makes a last piece that is empty, so it fails like the
    // gap in "1,,2". Only decimal digits with at most one sign are accepted: a parser that guesses
    // the base from a prefix would take "0x10".
    for (const char* bad : {"1,,2", "1,a", "1.5", "1,2,", "0x10", "--1", "+-1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Extensions::ToIntArray(bad, ','), std::invalid_argument);
    }
    // One above the largest int. A well-formed number that is too big gets a different error type
    // from malformed text, so callers can tell the two apart.
    EXPECT_THROW(Extensions::ToIntArray("2147483648", ','), std::out_of_range);
    EXPECT_THROW(Extensions::ToIntArray("1,2", ""), std::invalid_argument) << "no delimiter character";
}

TEST_F(ExtensionsNumberTest, FloatsParseDecimalsExponentsAndSigns) {
    struct Case {
        const char* text;
        char delimiter;
        std::vector<float> expected;
    };
    // The values are compared exactly, so "1E-2" has to give the very float that the literal 0.01f
    // gives. "1e-60" is far below the smallest float and becomes 0 without an error, whereas
    // numbers that are too large throw further down.
    const Case cases[] = {
        {"1.5,-2,3e2", ',', {1.5f, -2.0f, 300.0f}},
        {" .25 ;+4.;1E-2", ';', {0.25f, 4.0f, 0.01f}},
        {"1e-60", ',', {0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Extensions::ToFloatArray(c.text, c.delimiter), c.expected);
    }
    // As with integers, the text form of the delimiter uses its first character only, so this
    // splits at the bar.
    EXPECT_EQ(Extensions::ToFloatArray("0.5|1", std::string("|;")), (std::vector<float>{0.5f, 1.0f}));
    EXPECT_TRUE(log.Texts(LogType::Log).empty()) << "floats are not logged";
    for (const char* bad : {"", "1,", "abc", "1.2.3", "1,2x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Extensions::ToFloatArray(bad, ','), std::invalid_argument);
    }
    // 1e39 fits in a double but exceeds the largest float, about 3.4e38, while 1e400 exceeds a
    // double as well. Together they make sure overflow is reported at either width instead of
    // turning into infinity.
    EXPECT_THROW(Extensions::ToFloatArray("1e39", ','), std::out_of_range);
    EXPECT_THROW(Extensions::ToFloatArray("1e400", ','), std::out_of_range);
}

// ---------------------------------------------------------------- date stamp

TEST(ExtensionsDate, StampIsYearThenTwoDigitsForEachField) {
    // Builds a std::tm from ordinary calendar numbers. That type counts years from 1900 and months
    // from 0, so March 2020 is stored as year 120, month 2.
    auto at = [](int year, int month, int day, int hour, int minute, int second) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        return t;
    };
    struct Case {
        std::tm when;
        const char* expected;
    };
    const Case cases[] = {
        {at(2020, 3, 7, 9, 30, 5), "20200307093005"},
        {at(1999, 12, 31, 23, 59, 59), "19991231235959"},
        {at(2024, 1, 1, 0, 0, 0), "20240101000000"},
        {at(999, 1, 2, 3, 4, 5), "9990102030405"}, // the year is not padded
    };
    for (const Case& c : cases) EXPECT_EQ(Extensions::GetTavroDateString(c.when), c.expected);

    // The current time cannot be compared with a fixed text, so only its shape is checked: four
    // digits for the year and two for each of the five other fields make 14.
    const std::string now = Extensions::GetTavroDateString(std::chrono::system_clock::now());
    EXPECT_TRUE(std::regex_match(now, std::regex("[0-9]{14}"))) << now;
}

// ---------------------------------------------------------------- fitting and rectangles

TEST(ExtensionsRects, BestFitCentresThePictureInTheBox) {
    // Twice as wide as it is high, so the aspect is 2, or one half when the picture is rotated.
    Texture2D wide(200, 100);
    struct Case {
        const char* name;
        float width, height, scale;
        bool rotate;
        Rect expected;
    };
    // The side that runs out first sets the size, and the rest is split evenly on both sides. In
    // the 100 x 100 box the width binds: 100 x 50, with y = (100 - 50) / 2 = 25. In the 400 x 100
    // box the height binds: 200 x 100, with x = 100. A scale of 0.5 halves the fitted size before
    // centring, so y = (100 - 25) / 2 = 37.5. A box side of 0 is ignored for the fit but still
    // used for centring, which gives x = (0 - 100) / 2 = -50.
    const Case cases[] = {
        {"wide picture, square box", 100, 100, 1, false, Rect(0, 25, 100, 50)},
        {"rotated", 100, 100, 1, true, Rect(25, 0, 50, 100)},
        {"box wider than the picture", 400, 100, 1, false, Rect(100, 0, 200, 100)},
        {"scaled down", 100, 100, 0.5f, false, Rect(25, 37.5f, 50, 25)},
        {"no width: height-bound", 0, 50, 1, false, Rect(-50, 0, 100, 50)},
        {"no height: width-bound", 100, 0, 1, false, Rect(0, -25, 100, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rect r = Extensions::BestFit(&wide, c.width, c.height, c.scale, c.rotate);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
    // Has no pixels, so dividing its sides would give no usable aspect. The result must be a
    // rectangle of width 0 around (50, 30), the middle of the 100 x 60 box.
    Texture2D empty;
    Rect r = Extensions::BestFit(&empty, 100, 60, 1, false);
    EXPECT_EQ(r.width, 0.0f) << "an empty picture has no aspect and shrinks to the centre";
    EXPECT_EQ(r.center(), Vector2(50, 30));
    EXPECT_THROW(Extensions::BestFit(nullptr, 1, 1, 1, false), NullReferenceError);
}

TEST(ExtensionsRects, IntersectionReachesFromTheLargerMinToTheSmallerMax) {
    struct Case {
        const char* name;
        Rect a, b, expected;
    };
    // Rectangles that do not meet give a negative size, not an empty rectangle. In the last row x
    // runs from max(0, 15) = 15 to min(10, 20) = 10, a width of -5, and y from 12 to 10, a height
    // of -2. Callers therefore have to check the sign of the size; a mere touch gives a width of
    // exactly 0.
    const Case cases[] = {
        {"overlap", Rect(0, 0, 10, 10), Rect(5, 2, 10, 4), Rect(5, 2, 5, 4)},
        {"inside", Rect(0, 0, 10, 10), Rect(2, 2, 3, 3), Rect(2, 2, 3, 3)},
        {"touching at an edge", Rect(0, 0, 10, 10), Rect(10, 0, 5, 10), Rect(10, 0, 0, 10)},
        {"apart", Rect(0, 0, 10, 10), Rect(15, 12, 5, 5), Rect(15, 12, -5, -2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rect r = Extensions::IntersectionWith(c.a, c.b);
        EXPECT_EQ(r.position(), c.expected.position());
        EXPECT_EQ(r.size(), c.expected.size());
    }
}

// ---------------------------------------------------------------- atlas cut-outs

class ExtensionsAtlasTest : public ::testing::Test {
protected:
    // Each pixel of a 4 x 3 atlas names its column and row.
    ExtensionsAtlasTest() : atlas(4, 3) {
        // Pixels are pushed row by row, so (x, y) sits at index y * 4 + x. The pixel at index 6,
        // for example, has red 2 and green 1.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                pixels.push_back(Color32(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 255));
        atlas.SetPixels32(pixels);
    }
    // Turns a cut-out back into the atlas coordinates its pixels came from, so the expected blocks
    // can be written as (column, row) pairs.
    static std::vector<std::pair<int, int>> Cells(const Texture2D& t) {
        std::vector<std::pair<int, int>> out;
        for (const Color32& c : t.pixels()) out.push_back({c.r, c.g});
        return out;
    }
    Texture2D atlas;
    std::vector<Color32> pixels;
};

TEST_F(ExtensionsAtlasTest, CutsABlockAndRepeatsTheEdgePastTheAtlas) {
    using Cells_ = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        Rect rect;
        int width, height;
        Cells_ expected;
    };
    // The corner and the size are truncated separately: 1.9 and 2.7 become column 1 and width 2.
    // Past the edge the block keeps its requested size and repeats the last column or row: from
    // column 2 with width 3 it reads columns 2, 3, 3, because 3 is the last one, and from row 1 it
    // reads rows 1, 2, 2.
    const Case cases[] = {
        {"inner block", Rect(1, 1, 2, 2), 2, 2, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
        {"fractions truncate", Rect(1.9f, 0.5f, 2.7f, 1.2f), 2, 1, {{1, 0}, {2, 0}}},
        {"past the right and top edge", Rect(2, 1, 3, 3), 3, 3,
         {{2, 1}, {3, 1}, {3, 1}, {2, 2}, {3, 2}, {3, 2}, {2, 2}, {3, 2}, {3, 2}}},
        {"negative corner clamps to 0", Rect(-5, -5, 1, 1), 1, 1, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cut = Extensions::CreateTextureFromAtlas(&atlas, c.rect, 4, 3);
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(cut->width(), c.width);
        EXPECT_EQ(cut->height(), c.height);
        EXPECT_EQ(cut->format(), TextureFormat::ARGB32);
        EXPECT_FALSE(cut->mipChain());
        EXPECT_EQ(Cells(*cut), c.expected);
    }
}

TEST_F(ExtensionsAtlasTest, EmptyBlocksGiveNoneAndAFullSizeBeyondThePixelsThrows) {
    // A block or a full size that is zero or negative yields null, which callers have to check
    // for. An error is kept for a missing atlas and for a full size that the pixels cannot cover.
    EXPECT_EQ(Extensions::CreateTextureFromAtlas(&atlas, Rect(1, 1, 0, 2), 4, 3), nullptr);
    EXPECT_EQ(Extensions::CreateTextureFromAtlas(&atlas, Rect(1, 1, 2, -1), 4, 3), nullptr);
    EXPECT_EQ(Extensions::CreateTextureFromAtlas(&atlas, Rect(0, 0, 2, 2), 0, 3), nullptr);
    EXPECT_EQ(Extensions::CreateTextureFromAtlas(&atlas, Rect(0, 0, 2, 2), -4, 3), nullptr);
    // A full size of 8 x 8 stands for 64 pixels while the atlas holds 12, so clamping to the
    // stated size alone would not keep the reads in range.
    EXPECT_THROW(Extensions::CreateTextureFromAtlas(&atlas, Rect(0, 0, 8, 8), 8, 8), std::out_of_range)
        << "a full size larger than the atlas must not read past its pixels";
    EXPECT_THROW(Extensions::CreateTextureFromAtlas(nullptr, Rect(0, 0, 1, 1), 4, 3), NullReferenceError);
}

TEST(ExtensionsPictures, ToTextureArrayKeepsOnlyTextures) {
    auto texture = std::make_shared<Texture2D>(2, 2);
    auto other = std::make_shared<Object>("not a picture");
    // The result keeps the length and order of the input. Entries that are null or not textures
    // become null in place, so an index in the output still matches the same index in the input.
    auto out = Extensions::ToTextureArray({texture, other, nullptr, texture});
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], texture);
    EXPECT_EQ(out[1], nullptr);
    EXPECT_EQ(out[2], nullptr);
    EXPECT_EQ(out[3], texture);
}

// ---------------------------------------------------------------- directories

class ExtensionsDirectoryTest : public ::testing::Test {
protected:
    // The tests write into folders they have not created, so they rely on WriteFile making the
    // parents.
    static void Write(const fs::path& path, const std::string& text) { test_support::WriteFile(path, text); }
    // Reads in binary mode so that line endings are compared as stored. A file that cannot be
    // opened gives an empty text, not an error, so a missing file shows up as a mismatch with the
    // expected content.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every file below root with its content, by path relative to root.
    static std::map<std::string, std::string> Tree(const fs::path& root) {
        // Only regular files are recorded, so empty folders leave no trace in the map and have to
        // be checked separately.
        std::map<std::string, std::string> out;
        for (auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file()) out[e.path().lexically_relative(root).string()] = Read(e.path());
        return out;
    }
    // Three files at different depths, plus a chain of folders that holds no file.
    void MakeSource() {
        Write(source / "top.txt", "top");
        Write(source / "lua" / "main.lua", "main");
        Write(source / "lua" / "deep" / "util.lua", "util");
        fs::create_directories(source / "empty" / "nested");
    }
    // Has to stay above the two paths: members are initialised in the order of their declaration,
    // and both paths are built from this one.
    test_support::TempFolder temp{"extensions"};
    fs::path source = temp / "unzipped";
    fs::path target = temp / "live";
};

TEST_F(ExtensionsDirectoryTest, MoveMergesTheTreeByRelativePathAndRemovesTheSource) {
    struct Case {
        const char* name;
        std::string sourceSuffix, targetSuffix;
    };
    // The separators and spaces at the end must be trimmed. On POSIX systems a backslash or a
    // space is an ordinary character in a file name, so an untrimmed path would name a different
    // folder.
    const Case cases[] = {
        {"plain paths", "", ""},
        {"trailing slash on the source", "/", ""},
        {"trailing slashes and spaces on both", "// ", "/ "},
        {"backslash and space on the source", "\\ ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts over: the previous move filled the target and removed the source. In
        // the first round there is no target yet, which remove_all accepts.
        fs::remove_all(target);
        MakeSource();
        // One file that the source also has and must overwrite, and one that only the target has
        // and must survive. Together they tell a merge from a replacement of the whole folder.
        Write(target / "lua" / "main.lua", "old main");
        Write(target / "keep.txt", "keep");

        Extensions::MoveDirectory(source.string() + c.sourceSuffix, target.string() + c.targetSuffix);

        EXPECT_FALSE(fs::exists(source));
        EXPECT_EQ(Tree(target), (std::map<std::string, std::string>{{"top.txt", "top"},
                                                                    {"lua/main.lua", "main"},
                                                                    {"lua/deep/util.lua", "util"},
                                                                    {"keep.txt", "keep"}}));
        EXPECT_FALSE(fs::exists(target / "empty")) << "folders without files are not made";
    }
}

TEST_F(ExtensionsDirectoryTest, MoveIntoANewTargetMakesItsFolders) {
    MakeSource();
    // None of these three folders exists yet, so the move has to create the whole chain above its
    // files.
    fs::path fresh = temp / "a" / "b" / "live";
    Extensions::MoveDirectory(source.string(), fresh.string());
    EXPECT_EQ(Tree(fresh).size(), 3u);
    EXPECT_EQ(Read(fresh / "lua" / "deep" / "util.lua"), "util");
    EXPECT_FALSE(fs::exists(source));
}

TEST_F(ExtensionsDirectoryTest, MoveRefusesATargetInsideTheSourceBeforeTouchingAnything) {
    MakeSource();
    const auto before = Tree(source);
    // Since the source is deleted at the end of a move, a target inside it would be lost along
    // with the files. The last path resolves to source/new, which is inside too and does not exist
    // yet, so the check cannot depend on the target being there.
    for (const fs::path& bad : {source, source / "lua", source / "lua" / ".." / "new"}) {
        SCOPED_TRACE(bad.string());
        // The extra slash must not hide that the source and the target are the same folder.
        EXPECT_THROW(Extensions::MoveDirectory(source.string() + "/", bad.string()), std::invalid_argument);
        EXPECT_EQ(Tree(source), before);
    }
}

TEST_F(ExtensionsDirectoryTest, MoveStopsAtAFileThatCannotMoveAndKeepsTheSource) {
    MakeSource();
    fs::create_directories(target / "top.txt"); // a folder where a file has to go
    EXPECT_THROW(Extensions::MoveDirectory(source.string(), target.string()), fs::filesystem_error);
    EXPECT_EQ(Read(source / "top.txt"), "top") << "the file that failed stays where it was";
    EXPECT_TRUE(fs::exists(source)) << "the source is not deleted after a failure";
    // Folders are listed in no fixed order, so other files may or may not have moved before
    // top.txt failed. The test therefore adds up both sides instead of expecting a certain split.
    // The folder named top.txt is not counted, since Tree records files only.
    auto left = Tree(source);
    auto moved = Tree(target);
    EXPECT_EQ(left.size() + moved.size(), 3u) << "no file is lost";

    EXPECT_THROW(Extensions::MoveDirectory((temp / "missing").string(), target.string()), fs::filesystem_error);
}

TEST_F(ExtensionsDirectoryTest, DeleteRemovesReadOnlyEntriesAndNeverFollowsLinks) {
    MakeSource();
    Write(temp / "outside" / "precious.txt", "precious");
    fs::create_directory_symlink(temp / "outside", source / "lua" / "link");
    fs::permissions(source / "top.txt", fs::perms::owner_read);
    // On POSIX systems an entry can be removed only if the folder holding it is writable, so
    // util.lua cannot go until the deletion has given this folder its write permission back. The
    // execute bit lets the folder still be entered.
    fs::permissions(source / "lua" / "deep", fs::perms::owner_read | fs::perms::owner_exec);

    Extensions::DeleteDirectory(source.string());

    EXPECT_FALSE(fs::exists(fs::symlink_status(source)));
    EXPECT_EQ(Read(temp / "outside" / "precious.txt"), "precious");
    // The folder is gone by now, and deleting a missing folder is an error, not a silent success.
    EXPECT_THROW(Extensions::DeleteDirectory(source.string()), fs::filesystem_error);
}

TEST_F(ExtensionsDirectoryTest, DeletingALinkRemovesTheLinkAloneWhateverItsTrailingSeparators) {
    // On POSIX systems a path ending in a slash resolves to the folder behind the link. The
    // separators must go before the link test, or "link/" would be taken for an ordinary folder
    // and its contents deleted.
    for (const char* suffix : {"", "/", "//"}) {
        SCOPED_TRACE(std::string("suffix \"") + suffix + "\"");
        Write(temp / "outside" / "precious.txt", "precious");
        fs::create_directory_symlink(temp / "outside", temp / "link");

        Extensions::DeleteDirectory((temp / "link").string() + suffix);

        // Asks about the link itself. A plain exists would follow it, and so would miss a link
        // left behind with its destination gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "link")));
        EXPECT_EQ(Read(temp / "outside" / "precious.txt"), "precious");
    }
    // The trimming must not get in the way of an ordinary folder, which is still deleted with its
    // contents.
    MakeSource();
    Extensions::DeleteDirectory(source.string() + "/");
    EXPECT_FALSE(fs::exists(source));
}

TEST_F(ExtensionsDirectoryTest, MoveNeverWritesThroughALinkInTheTarget) {
    MakeSource();
    Write(temp / "outside" / "main.lua", "outside main");
    fs::create_directories(target);
    // Moving lua/main.lua by its relative path would pass through this link and overwrite the file
    // of the same name outside the target.
    fs::create_directory_symlink(temp / "outside", target / "lua");
    const auto before = Tree(source);

    EXPECT_THROW(Extensions::MoveDirectory(source.string(), target.string()), fs::filesystem_error);

    EXPECT_EQ(Tree(temp / "outside"), (std::map<std::string, std::string>{{"main.lua", "outside main"}}));
    // Even top.txt, which has no link in its way, must stay. Links in the target therefore have to
    // be looked for before the first file is moved, not file by file.
    EXPECT_EQ(Tree(source), before) << "nothing is moved once a link is found";
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(target / "lua")));
}

// ---------------------------------------------------------------- visibility of UI rectangles

// Screen pixels are world units: corners can sit exactly on the screen's edges.
class PixelCamera : public ICameraProjection {
public:
    Vector3 WorldToScreenPoint(const Vector3& w) const override { return w; }
    Vector3 ScreenToWorldPoint(const Vector3& s) const override { return s; }
    Ray ScreenPointToRay(const Vector2& s) const override { return Ray(Vector3(s.x, s.y, 0), Vector3(0, 0, 1)); }
};

class ExtensionsVisibilityTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEcho(false); }
    // The rectangle has no parent, and the tests expect its corners half a size away from the
    // centre: (960, 540) with size 200 x 100 spans x from 860 to 1060 and y from 490 to 590.
    RectTransform* MakeRect(Vector2 centre, Vector2 size) {
        SceneObject* o = SceneObject::Create("Rect");
        auto* rect = o->AddComponent<RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(centre);
        return rect;
    }
    Runtime rt; // a 1920 x 1080 screen
    PixelCamera pixels;
};

TEST_F(ExtensionsVisibilityTest, CountsCornersInsideTheScreenWithItsLeftAndBottomEdges) {
    struct Case {
        const char* name;
        Vector2 centre, size;
        int corners;
    };
    // A corner counts when 0 <= x < 1920 and 0 <= y < 1080. The rectangle centred on (100, 50) has
    // corners at exactly 0 and all four count; the one on (1820, 1030) reaches x = 1920 and y =
    // 1080, so only (1720, 980) does. The last row shows a limit of counting corners: a rectangle
    // larger than the screen has none inside, so it is reported as not visible although it covers
    // everything.
    const Case cases[] = {
        {"inside", {960, 540}, {200, 100}, 4},
        {"half off the right edge", {1920, 540}, {200, 100}, 2},
        {"over the top-right corner", {1920, 1080}, {200, 100}, 1},
        {"off screen", {-500, 540}, {200, 100}, 0},
        {"corners on the left and bottom edges", {100, 50}, {200, 100}, 4},
        {"corners on the right and top edges", {1820, 1030}, {200, 100}, 1},
        {"covering the whole screen", {960, 540}, {4000, 4000}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rect = MakeRect(c.centre, c.size);
        EXPECT_EQ(Extensions::CountCornersVisibleFrom(rect, &pixels), c.corners);
        EXPECT_EQ(Extensions::IsFullyVisibleFrom(rect, &pixels), c.corners == 4);
        EXPECT_EQ(Extensions::IsVisibleFrom(rect, &pixels), c.corners > 0);
    }
    EXPECT_THROW(Extensions::CountCornersVisibleFrom(MakeRect({0, 0}, {1, 1}), nullptr), NullReferenceError);
}

TEST_F(ExtensionsVisibilityTest, ProjectsThroughARealCamera) {
    SceneObject* eye = SceneObject::Create("Camera");
    // Moves the camera back from the plane z = 0, where the rectangles lie, so that they are in
    // front of it.
    eye->transform()->SetPosition(Vector3(0, 0, -10));
    auto* camera = eye->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5; // 108 pixels a unit on a 1080-pixel-high screen
    // Half the visible width in units, about 8.89. A rectangle 2 units wide centred there has
    // corners near 7.89 and 9.89, so just its left pair is on screen. The one at y = 20 lies well
    // above the half height of 5.
    const float halfWidth = 5.0f * 1920 / 1080;
    RectTransform* centred = MakeRect({0, 0}, {2, 2});
    RectTransform* halfOff = MakeRect({halfWidth, 0}, {2, 2});
    RectTransform* away = MakeRect({0, 20}, {2, 2});
    EXPECT_EQ(Extensions::CountCornersVisibleFrom(centred, camera), 4);
    EXPECT_EQ(Extensions::CountCornersVisibleFrom(halfOff, camera), 2);
    EXPECT_TRUE(Extensions::IsVisibleFrom(halfOff, camera));
    EXPECT_FALSE(Extensions::IsFullyVisibleFrom(halfOff, camera));
    EXPECT_EQ(Extensions::CountCornersVisibleFrom(away, camera), 0);
}

// ---------------------------------------------------------------- the press-and-release click

class ExtensionsUpClickTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        MakeEventSystem();
        canvas = MakeCanvas("Canvas");
        button = MakeImage("Button", canvas, {0, 0}, {200, 200})->gameObject();
        centre = Centre(button->transform());
        Frame();
    }
    void Listen(bool isScale) {
        Extensions::OnUpClick(
            button,
            [this](SceneObject* go, PointerEventData& data) {
                // Keeps who was clicked, where and when, so that each test can check the delay as
                // well as the arguments.
                clicks.push_back({go, data.position, Time::time()});
            },
            isScale);
        // Notes the moment of each release after the click's own handler.
        TAVRO::MODULE::EventTriggerListener::Get(button)->OnUp.Add(
            [this](SceneObject*, PointerEventData&) { releasedAt = Time::time(); });
    }
    float Scale() const { return button->transform()->localScale().x; }
    // A position of (0, 0) stands for the button's centre, so this helper cannot press at the
    // exact origin.
    void Press(Vector2 at = {}) {
        InputSimulator::PressTouch(0, at == Vector2() ? centre : at);
        // A frame has to run before the simulated touch reaches the handlers; Release does the
        // same.
        Frame();
    }
    void Release(Vector2 at) {
        InputSimulator::ReleaseTouch(0, at);
        Frame();
    }
    // Frames until the click arrives (at most a second of them); none comes in the first 0.15 s.
    void WaitForClick() {
        // These eight frames and the frame of the release make 9 / 60 = 0.15 s, still short of the
        // 0.2 s delay.
        Frame(8);
        EXPECT_TRUE(clicks.empty()) << "the action waits for the release animation";
        // Stops at the first click. If none arrives the loop just ends, and it is the caller's
        // check on the number of clicks that fails.
        for (int i = 0; i < 60 && clicks.empty(); ++i) Frame();
    }
    // The tweens count the frame of the release, so the click lands within a frame of 0.2 s after it.
    void ExpectTwoTenthsAfterTheRelease(float clickTime) const {
        EXPECT_NEAR(clickTime - releasedAt, 0.2f, 1.0f / 60 + 1e-4f);
    }

    struct Click {
        SceneObject* go;
        Vector2 position;
        float time;
    };
    Canvas* canvas = nullptr;
    SceneObject* button = nullptr;
    Vector2 centre;
    std::vector<Click> clicks;
    // Negative until a release is seen, which lets a test tell "not released yet" from a release
    // at time 0.
    float releasedAt = -1;
};

TEST_F(ExtensionsUpClickTest, PressShrinksAndReleaseClicksAfterTheGrowBack) {
    Listen(true);
    Press();
    Frame(3);
    EXPECT_LT(Scale(), 1.0f) << "the press shrinks the button";
    EXPECT_TRUE(Tweens::IsTweening(Extensions::CLICK_TWEEN_ID));
    // Together with the frames before, this is more than 0.2 s since the press, so the shrink has
    // finished and the scale rests at 0.8 while the finger is still down.
    Frame(10);
    EXPECT_NEAR(Scale(), 0.8f, 1e-4f);

    // Lifts slightly off the press position, so the position handed to the action can be told
    // apart from that of the press.
    Release(centre + Vector2(3, 0));
    ASSERT_GE(releasedAt, 0.0f);
    EXPECT_TRUE(clicks.empty()) << "the action waits for the release animation";
    WaitForClick();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].go, button);
    EXPECT_EQ(clicks[0].position, centre + Vector2(3, 0)) << "the action gets the release's pointer data";
    ExpectTwoTenthsAfterTheRelease(clicks[0].time);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    // Half a second more, enough to show a second click from the same release.
    Frame(30);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ExtensionsUpClickTest, WithoutScalingThePressDoesNothingAndTheReleaseStillSnapsBackToOne) {
    // Starts away from 1, since otherwise the jump back to 1 on release could not be seen. The
    // delay before the action is the same 0.2 s as with scaling.
    button->transform()->SetLocalScale(Vector3(1.5f, 1.5f, 1.5f));
    Listen(false);
    Press();
    Frame(10);
    EXPECT_FLOAT_EQ(Scale(), 1.5f);
    EXPECT_FALSE(Tweens::IsTweening(Extensions::CLICK_TWEEN_ID));
    Release(centre);
    WaitForClick();
    ASSERT_EQ(clicks.size(), 1u);
    ExpectTwoTenthsAfterTheRelease(clicks[0].time);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(ExtensionsUpClickTest, ReleaseAwayFromTheButtonStillRunsTheAction) {
    // The release of a press is what clicks, wherever the finger lifts.
    Listen(true);
    Press();
    // The button reaches only 100 to each side of its centre, so the finger is well outside when
    // it lifts.
    InputSimulator::MoveTouch(0, centre + Vector2(600, 0));
    Frame();
    Release(centre + Vector2(600, 0));
    WaitForClick();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(ExtensionsUpClickTest, ATouchElsewhereAndASecondSetUpDoNotClickTwice) {
    Listen(true);
    // Stores -1 as the time, which marks clicks from this second action; the one registered by
    // Listen stores the engine's time.
    Extensions::OnUpClick(button, [this](SceneObject* go, PointerEventData&) { clicks.push_back({go, {}, -1}); },
                          false);
    Press(centre + Vector2(600, 0)); // not on the button
    Release(centre + Vector2(600, 0));
    Frame(30);
    EXPECT_TRUE(clicks.empty());
    Press();
    Release(centre);
    // Waits a fixed half second instead of stopping at the first click, so that a click from the
    // replaced action would be seen too.
    Frame(30);
    ASSERT_EQ(clicks.size(), 1u) << "the second set-up replaced the first";
    EXPECT_EQ(clicks[0].time, -1);
}

TEST_F(ExtensionsUpClickTest, AButtonDestroyedDuringTheAnimationIsNotClicked) {
    Listen(true);
    Press();
    Release(centre);
    // At this point the release has been handled but its action is still pending. After the 30
    // frames below the delay is long over, so the action must have been dropped. The test does not
    // use the button pointer again.
    Object::Destroy(button);
    Frame(30);
    EXPECT_TRUE(clicks.empty());
}

// ---------------------------------------------------------------- from scripts

class ExtensionsScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        // Local to SetUp, so the registered class has to keep working in the Lua state after this
        // list is gone.
        lua::ClassList classes;
        classes.Add<Extensions>("Extensions");
        // A fatal failure in SetUp makes the test framework skip the test body, so no script runs
        // without its class.
        ASSERT_TRUE(classes.RegisterInto(lua));
    }
    LuaState lua;
};

TEST_F(ExtensionsScriptTest, ScriptsSplitNumbersAndMoveFolders) {
    test_support::TempFolder temp("extensions-lua");
    test_support::WriteFile(temp / "from" / "sub" / "a.txt", "a");
    // The slash at the end checks that paths coming from scripts are trimmed as well. Passing
    // paths as globals avoids having to escape them inside the script text.
    lua.SetGlobal("from", (temp / "from").string() + "/");
    lua.SetGlobal("to", (temp / "to").string());
    // Returned arrays are indexed from 0 in Lua, so ints[0] + ints[2] is 4 + 6 = 10. An error
    // thrown by a helper arrives as an ordinary Lua error: pcall gives false and the message. The
    // last pcall must fail because the folder was deleted on the line before.
    auto result = lua.DoString(R"(
        local ints = Extensions.ToIntArray("4,5,6", ",")
        local floats = Extensions.ToFloatArray("0.5;1.5", 59)   -- a character code works as the delimiter
        local ok, err = pcall(Extensions.ToIntArray, "1,x", ",")
        Extensions.MoveDirectory(from, to)
        Extensions.DeleteDirectory(to)
        local missing = pcall(Extensions.DeleteDirectory, to)
        return ints.Count, ints[0] + ints[2], floats[1], ok, tostring(err):find("not a number") ~= nil, missing
    )");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.Get<int>(0), 3);
    EXPECT_EQ(result.Get<int>(1), 10);
    EXPECT_EQ(result.Get<float>(2), 1.5f);
    EXPECT_EQ(result.Get<bool>(3), false);
    EXPECT_EQ(result.Get<bool>(4), true);
    EXPECT_EQ(result.Get<bool>(5), false);
    EXPECT_FALSE(fs::exists(temp / "from"));
    EXPECT_FALSE(fs::exists(temp / "to"));
}

TEST_F(ExtensionsScriptTest, OnlyTheScriptMembersAreExposed) {
    // Lua visits table keys in no fixed order, so the names are sorted before they are joined. The
    // comparison is with the full list, which means that exposing another member to scripts makes
    // this test fail until the list is extended.
    auto result = lua.DoString(R"(
        local names = {}
        for k in pairs(Extensions) do names[#names + 1] = k end
        table.sort(names)
        return table.concat(names, ",")
    )");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.Get<std::string>(0), "DeleteDirectory,MoveDirectory,ToFloatArray,ToIntArray");
}

} // namespace
