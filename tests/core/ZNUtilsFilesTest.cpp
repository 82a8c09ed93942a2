// Folders, text reads from files, the shipped folder and a local server, property lists, numbered names,
// listings and the script-held text blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/bridge/BridgeBindings.h"
#include "core/bridge/ZNUtils.h"
#include "core/services/BetterList.h"
#include "core/services/FrameActionScheduler.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PropertyList.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/TestServer.h"

using namespace engine;
namespace fs = std::filesystem;
using test_support::WriteFile;

namespace {

// Exercises the path, text, property list and handle functions against a scratch folder whose
// subfolders serve as the runtime's persistent and shipped folders. Tests put files inside and
// outside those two folders and then check the returned value together with the captured error
// lines, since most refusals show up as an empty result plus one error. Direct reads return their
// text at once; the routine forms deliver it through a callback only after frames are stepped on
// rt. The error log is never emptied within a test, so each expected count includes the errors of
// earlier steps.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        PlayerPrefs::SetStore(nullptr);
        JavaHost::Install(host);
    }

    // Runs while the fixture is still being constructed, so it may use only scratch, the one
    // member built by then.
    RuntimeOptions Options() {
        RuntimeOptions o;
        o.app.persistentDataPath = scratch / "persistent";
        o.app.streamingAssetsPath = scratch / "shipped";
        fs::create_directories(o.app.persistentDataPath);
        fs::create_directories(o.app.streamingAssetsPath);
        return o;
    }
    fs::path Shipped(const std::string& name) { return scratch / "shipped" / name; }

    // Steps frames until the condition holds, for work that waits on a real socket.
    bool StepUntil(const std::function<bool()>& done) { return test_support::StepUntil(rt, done); }

    // Must stay the first member: the initialiser of rt calls Options(), which needs it. Being
    // first, it is also destroyed last, after the runtime that points into it.
    test_support::TempFolder scratch{"znfiles"};
    Runtime rt{Options()};
    std::shared_ptr<ScriptableJavaHost> host = std::make_shared<ScriptableJavaHost>();
    test_support::LogCapture log;
};

TEST(ZNUtilsFileNames, NumbersArePaddedAndTheRestIsLiteralText) {
    struct Case {
        const char* path;
        int no;
        const char* suffix;
        int minDigits;
        const char* name;
    };
    // The minimum counts digits without the sign, so -7 with 3 gives "-007", and longer numbers
    // are never cut: 1234 with 2 stays whole. Braces in the path or suffix are copied, not treated
    // as format fields. INT_MIN is included because its positive value does not fit an int.
    for (const Case& c : std::vector<Case>{{"frame_", 7, ".png", 3, "frame_007.png"},
                                           {"f", 1234, ".x", 2, "f1234.x"},
                                           {"n", -7, "", 3, "n-007"},
                                           {"z", 0, "", 0, "z0"},
                                           {"a{0}b/{1:D9}", 5, "{0}.}", 2, "a{0}b/{1:D9}05{0}.}"},
                                           {"", INT_MIN, "", 1, "-2147483648"}})
        EXPECT_EQ(ZNUtils::CreateFileName(c.path, c.no, c.suffix, c.minDigits), c.name) << c.name;
    // A digit count outside the accepted range is an error of the caller and throws rather than
    // being clamped; 0 is still accepted, as above.
    EXPECT_THROW(ZNUtils::CreateFileName("p", 1, "", -1), std::invalid_argument);
    EXPECT_THROW(ZNUtils::CreateFileName("p", 1, "", 100), std::invalid_argument);
}

TEST(ZNUtilsFileNames, AListRunsFromTheStartNumberUpToTheCount) {
    Runtime rt;
    auto names = [](const std::shared_ptr<BetterList<std::string>>& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list->size; ++i) out.push_back((*list)[i]);
        return out;
    };
    // The second argument is the last number, not the amount of names. From 1 to 3 gives three
    // names, from 0 to 3 gives four, and a start of 4 lies beyond the end and gives none.
    EXPECT_EQ(names(ZNUtils::CreateFileList("p", 3, ".png", 1, 2)),
              (std::vector<std::string>{"p01.png", "p02.png", "p03.png"}));
    EXPECT_EQ(names(ZNUtils::CreateFileList("p", 3, "", 0, 1)).size(), 4u);
    EXPECT_TRUE(names(ZNUtils::CreateFileList("p", 3, "", 4, 1)).empty());
    // The last int ends the list rather than wrapping round.
    EXPECT_EQ(names(ZNUtils::CreateFileList("p", INT_MAX, "", INT_MAX, 0)),
              std::vector<std::string>{"p2147483647"});
}

TEST_F(FilesTest, ListingsWalkFilesBeforeFoldersAndKeepOnlyTheWantedCompanions) {
    const fs::path root = scratch / "tree";
    WriteFile(root / "a.txt", "a");
    WriteFile(root / "a.txt.meta", "m");
    // The companion of a folder, not of a file. It is missing from both listings below, even from
    // the one that asks for companions.
    WriteFile(root / "sub.meta", "folder companion");
    WriteFile(root / "sub" / "b.txt", "b");
    WriteFile(root / "sub" / "deeper" / "c.txt", "c");
    WriteFile(root / "Editor" / "x.txt", "skipped");
    // This link points back to its own ancestor. A walk that followed it would list the same files
    // again under ever longer paths.
    fs::create_directory_symlink(root / "sub", root / "sub" / "deeper" / "loop");
    const std::string r = root.string();

    std::shared_ptr<std::vector<std::string>> list = ZNUtils::QueryAllFilePaths(r, false, {"Editor"});
    EXPECT_EQ(*list, (std::vector<std::string>{r + "/a.txt", r + "/sub/b.txt", r + "/sub/deeper/c.txt"}));

    // The call refills the list handed out before, so a caller who wants to keep an earlier result
    // has to copy it.
    std::shared_ptr<std::vector<std::string>> again = ZNUtils::QueryAllFilePaths(r, true, {"Editor"});
    EXPECT_EQ(again, list); // the same list, refilled
    ASSERT_EQ(list->size(), 4u);
    // Compared as a set because the order of files within one folder is not fixed; only files
    // before subfolders is.
    EXPECT_EQ(std::set<std::string>(list->begin(), list->begin() + 2),
              (std::set<std::string>{r + "/a.txt", r + "/a.txt.meta"}));
    EXPECT_EQ((*list)[2], r + "/sub/b.txt");

    EXPECT_EQ(ZNUtils::QueryAllFilePaths(r, false, {})->size(), 4u); // Editor's file too
    // The exclusion applies to the starting folder's own name as well, so nothing is left. A
    // folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(ZNUtils::QueryAllFilePaths(r, false, {"tree"})->empty());
    EXPECT_TRUE(ZNUtils::QueryAllFilePaths((scratch / "none").string(), false, {})->empty());
}

TEST_F(FilesTest, FilesAreReadInTheirEncoding) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::string text;
    };
    const std::string utf8 = "ni\xE5\xA5\xBD";
    // A byte order mark is removed from the text and overrides the requested encoding: the last
    // case asks for UTF-8 but is read as UTF-16. The explicit lengths are needed because the zero
    // bytes would otherwise end the literals early.
    for (const Case& c : std::vector<Case>{
             {"plain.txt", utf8, TextEncoding::UTF8, utf8},
             {"bom.txt", "\xEF\xBB\xBF" + utf8, TextEncoding::UTF8, utf8},
             {"utf16.txt", std::string("h\0i\0", 4), TextEncoding::Unicode, "hi"},
             {"utf16bom.txt", std::string("\xFF\xFEh\0i\0", 6), TextEncoding::UTF8, "hi"},
         }) {
        WriteFile(scratch / c.name, c.bytes);
        EXPECT_EQ(ZNUtils::ReadFileAllText((scratch / c.name).string(), c.encoding), c.text) << c.name;
    }
    // Without an encoding argument the file is read as UTF-8.
    EXPECT_EQ(ZNUtils::ReadFileAllText((scratch / "plain.txt").string()), utf8);
    EXPECT_TRUE(log.Errors().empty());

    const std::string missing = (scratch / "missing.txt").string();
    EXPECT_EQ(ZNUtils::ReadFileAllText(missing), "");
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"File not exist at: " + missing});
}

TEST_F(FilesTest, AddressesAreFetchedOnTheSpot) {
    // The server offers the site folder on this machine, so a file written there can be fetched by
    // name. The read blocks until it has its answer: no frame is stepped between the call and the
    // check.
    testserver::TestServer server(scratch / "site");
    WriteFile(scratch / "site" / "words.txt", "hello=world");
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(ZNUtils::ReadFileAllText(server.Url("/words.txt")), "hello=world");
    EXPECT_TRUE(log.Errors().empty());
    // An error page is no text of the file.
    EXPECT_EQ(ZNUtils::ReadFileAllText(server.Url("/missing.txt")), "");
    EXPECT_EQ(log.Errors().size(), 1u);
    server.Stop();
}

TEST_F(FilesTest, TheRoutineFormsCallBackAFrameLaterOrNever) {
    WriteFile(scratch / "a.txt", "first");
    std::vector<std::string> got;
    RoutineRunner* runner = FrameActionScheduler::Instance()->runner();
    ASSERT_NE(runner, nullptr);
    runner->StartRoutine(ZNUtils::ReadFileAllText((scratch / "a.txt").string(),
                                                  [&](const std::string& t) { got.push_back(t); }));
    // Starting the routine does not deliver the text yet; the callback comes with the next step.
    EXPECT_TRUE(got.empty());
    rt.Step(1.0f / 60);
    EXPECT_EQ(got, std::vector<std::string>{"first"});

    runner->StartRoutine(ZNUtils::ReadFileAllText((scratch / "missing.txt").string(),
                                                  [&](const std::string& t) { got.push_back(t); }));
    rt.Step(1.0f / 60);
    // The count is unchanged: a failed read logs an error and never calls back, so a caller cannot
    // wait for the callback alone.
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(log.Errors().size(), 1u);

    testserver::TestServer server(scratch / "site");
    WriteFile(scratch / "site" / "b.txt", "from the server");
    ASSERT_TRUE(server.Start());
    runner->StartRoutine(ZNUtils::ReadFileAllText(server.Url("/b.txt"), [&](const std::string& t) { got.push_back(t); }));
    runner->StartRoutine(ZNUtils::ReadFileAllText(server.Url("/gone.txt"), [&](const std::string& t) { got.push_back(t); }));
    // Both fetches run side by side and may finish in either order, so the wait is for the totals:
    // two texts, and two errors made up of the missing file above and the missing address.
    ASSERT_TRUE(StepUntil([&] { return got.size() == 2 && log.Errors().size() == 2; }));
    EXPECT_EQ(got[1], "from the server");
    server.Stop();
}

TEST_F(FilesTest, ShippedFilesAreReadOnlyFromInsideTheShippedFolder) {
    WriteFile(Shipped("texts/words.txt"), "shipped words");
    // This file really exists one level above the shipped folder. An empty result below therefore
    // means the path was refused, not that nothing was found.
    WriteFile(scratch / "secret.txt", "outside");
    EXPECT_EQ(ZNUtils::ReadShippedFileAllText("texts/words.txt"), "shipped words");
    // Dots are allowed as long as the resolved path stays inside the folder; the check is not a
    // ban on "..".
    EXPECT_EQ(ZNUtils::ReadShippedFileAllText("texts/../texts/words.txt"), "shipped words");
    EXPECT_TRUE(log.Errors().empty());
    // Three ways out: climbing at once, climbing after entering a real subfolder, and an absolute
    // path. Each must log one error.
    for (const std::string& escape : {std::string("../secret.txt"), std::string("texts/../../secret.txt"),
                                      (scratch / "secret.txt").string()})
        EXPECT_EQ(ZNUtils::ReadShippedFileAllText(escape), "") << escape;
    EXPECT_EQ(log.Errors().size(), 3u);

    std::vector<std::string> got;
    RoutineRunner* runner = FrameActionScheduler::Instance()->runner();
    runner->StartRoutine(ZNUtils::ReadShippedFileAllText("texts/words.txt", [&](const std::string& t) { got.push_back(t); }));
    // The routine form applies the same limit, and a refused path never reaches its callback.
    runner->StartRoutine(ZNUtils::ReadShippedFileAllText("../secret.txt", [&](const std::string& t) { got.push_back(t); }));
    rt.Step(1.0f / 60);
    EXPECT_EQ(got, std::vector<std::string>{"shipped words"});
}

TEST_F(FilesTest, ShippedPropertyListsKeepTheirBytes) {
    // Bytes that are no UTF-8 text must come through a binary list unchanged.
    const std::string raw("\x80\xFF\x00\xC3", 4);
    PlistDictionary inner;
    inner.Set("b", PlistValue::Integer(5));
    inner.Set("price", PlistValue::Real(2.5));
    inner.Set("name", PlistValue::String("coins"));
    PlistDictionary root;
    root.Set("a", PlistValue::Dictionary(inner));
    root.Set("blob", PlistValue::Data(raw));
    ASSERT_TRUE(PropertyList::WriteFile(Shipped("store/info.plist"), PlistValue::Dictionary(root), PlistFormat::Binary));
    ASSERT_TRUE(PropertyList::WriteFile(Shipped("store/list.plist"), PlistValue::Array({PlistValue::Integer(1)}),
                                        PlistFormat::Xml));

    std::optional<PlistDictionary> read = ZNUtils::ReadShippedPlist("store/info.plist");
    ASSERT_TRUE(read.has_value());
    ASSERT_NE(read->Find("blob"), nullptr);
    EXPECT_EQ(read->Find("blob")->AsData()->bytes, raw);
    // A readable file with the wrong kind of root gives nullopt, just like a file that does not
    // exist.
    EXPECT_EQ(ZNUtils::ReadShippedPlist("store/list.plist"), std::nullopt);
    ASSERT_TRUE(ZNUtils::ReadShippedPlistArray("store/list.plist").has_value());
    EXPECT_EQ(ZNUtils::ReadShippedPlistArray("store/info.plist"), std::nullopt);
    EXPECT_EQ(ZNUtils::ReadShippedPlist("store/none.plist"), std::nullopt);
    EXPECT_EQ(ZNUtils::ReadShippedPlist("../persistent/x.plist"), std::nullopt);

    // The lookups below take a pointer to this tree, and an empty key path returns that very
    // pointer, so the tree has to outlive their results.
    const PlistValue tree = PlistValue::Dictionary(*read);
    using Keys = std::vector<std::string>;
    EXPECT_EQ(ZNUtils::ReadDictIntByKeys(&tree, Keys{"a", "b"}), 5);
    EXPECT_EQ(ZNUtils::ReadDictFloatByKeys(&tree, Keys{"a", "price"}), 2.5f);
    // An integer is accepted where a float is wanted, but not the reverse: reading the real 2.5 as
    // an integer throws.
    EXPECT_EQ(ZNUtils::ReadDictFloatByKeys(&tree, Keys{"a", "b"}), 5.0f);
    EXPECT_EQ(ZNUtils::ReadDictStringByKeys(&tree, Keys{"a", "name"}), "coins");
    // The readers fail in different ways: a string of the wrong type gives nullopt and an
    // unreachable object gives nullptr, while the integer and float readers throw.
    EXPECT_EQ(ZNUtils::ReadDictStringByKeys(&tree, Keys{"a", "b"}), std::nullopt);
    EXPECT_EQ(ZNUtils::ReadDictObjectByKeys(&tree, Keys{}), &tree);
    EXPECT_EQ(ZNUtils::ReadDictObjectByKeys(&tree, Keys{"a", "b", "c"}), nullptr); // 5 is no dictionary
    EXPECT_EQ(ZNUtils::ReadDictObjectByKeys(&tree, Keys{"x", "b"}), nullptr);
    EXPECT_THROW(ZNUtils::ReadDictIntByKeys(&tree, Keys{"a", "missing"}), std::invalid_argument);
    EXPECT_THROW(ZNUtils::ReadDictIntByKeys(&tree, Keys{"a", "price"}), std::invalid_argument);
    EXPECT_THROW(ZNUtils::ReadDictFloatByKeys(&tree, Keys{"a", "name"}), std::invalid_argument);
}

TEST_F(FilesTest, WritableFoldersAreMadeInsideThePersistentFolder) {
    const std::string persistent = (scratch / "persistent").string();
    // The call creates the whole chain of folders and returns the path as it was asked for; the
    // trailing slash in the next request is kept.
    EXPECT_EQ(ZNUtils::GetWritableFolderPath("pictures/2024"), persistent + "/pictures/2024");
    EXPECT_TRUE(fs::is_directory(scratch / "persistent" / "pictures" / "2024"));
    EXPECT_EQ(ZNUtils::GetCachesFolderPath("cache/"), persistent + "/cache/");
    EXPECT_TRUE(log.Errors().empty());
    // An absolute path needs its own case because joining one with fs::path would replace the
    // persistent folder altogether. The two relative paths both resolve to scratch/outside, which
    // must not have been created by the time of the refusal.
    for (const char* escape : {"../outside", "a/../../outside", "/tmp/outside"})
        EXPECT_EQ(ZNUtils::GetWritableFolderPath(escape), "") << escape;
    EXPECT_FALSE(fs::exists(scratch / "outside"));
    EXPECT_EQ(log.Errors().size(), 3u);
    // The amount depends on the machine, so only its sign can be checked.
    EXPECT_GT(ZNUtils::CheckAvailableSpace(), 0);
}

TEST_F(FilesTest, TextBlocksAreReachedOnlyThroughLiveHandles) {
    const ZNUtils::AnsiPtr a = ZNUtils::CreateAnsi("hello");
    // The length carries the text past its embedded zero, but reading the block back stops there,
    // so "here" is lost.
    const ZNUtils::AnsiPtr b = ZNUtils::CreateAnsi(std::string("cut\0here", 8));
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(ZNUtils::AnsiToStr(a), "hello");
    EXPECT_EQ(ZNUtils::AnsiToStr(b), "cut");
    // Zero acts as the null handle: reading it gives nothing and releasing it does nothing, both
    // without an error.
    EXPECT_EQ(ZNUtils::AnsiToStr(0), std::nullopt);
    ZNUtils::ReleaseAnsi(0);
    EXPECT_TRUE(log.Errors().empty());

    ZNUtils::ReleaseAnsi(a);
    EXPECT_EQ(ZNUtils::AnsiToStr(a), std::nullopt); // released
    ZNUtils::ReleaseAnsi(a);                        // twice
    EXPECT_EQ(ZNUtils::AnsiToStr(b + 4096), std::nullopt); // forged
    // A handle must match exactly; an address just inside a live block is refused.
    ZNUtils::ReleaseAnsi(b + 1);
    // One error each for reading after release, releasing twice, reading the forged handle and
    // releasing the shifted one.
    EXPECT_EQ(log.Errors().size(), 4u);
    EXPECT_EQ(ZNUtils::AnsiToStr(b), "cut"); // untouched by the refused calls
}

TEST_F(FilesTest, ScriptsReachTheFileFunctions) {
    WriteFile(Shipped("a.txt"), "shipped");
    PlistDictionary inner;
    inner.Set("b", PlistValue::Integer(5));
    PlistDictionary root;
    root.Set("a", PlistValue::Dictionary(inner));
    ASSERT_TRUE(PropertyList::WriteFile(Shipped("p.plist"), PlistValue::Dictionary(root), PlistFormat::Binary));

    lua::ClassList classes;
    AddBridgeClasses(classes);
    // The script reads size and buffer from a returned list, so the list type has to be registered
    // along with the bridge classes.
    classes.Add<BetterList<std::string>>("");
    LuaState lua;
    ASSERT_TRUE(classes.RegisterInto(lua));
    lua.Globals().Set("root", (scratch / "shipped").string());
    // C++ exceptions arrive in the script as errors, which pcall turns into false, and empty
    // optionals arrive as nil. buffer counts from 0, so index 2 is the third name, "f03.jpg". The
    // script ends by returning the number of shipped files, a.txt and p.plist.
    LuaCallResult r = lua.DoString(R"(
        assert(ZNUtils.CreateFileName("frame_", 7, ".png", 3) == "frame_007.png")
        local list = ZNUtils.CreateFileList("f", 3, ".jpg", 1, 2)
        assert(list.size == 3 and list.buffer[2] == "f03.jpg")
        assert(not pcall(ZNUtils.CreateFileName, "p", 1, "", -5))

        local plist = ZNUtils.ReadShippedPlist("p.plist")
        assert(ZNUtils.ReadDictIntByKeys(plist, {"a", "b"}) == 5)
        assert(ZNUtils.ReadDictFloatByKeys(plist, {"a", "b"}) == 5)
        assert(ZNUtils.ReadDictStringByKeys(plist, {"a", "b"}) == nil)
        assert(ZNUtils.ReadDictObjectByKeys(plist, {"a"}).b == 5)
        assert(ZNUtils.ReadDictObjectByKeys(plist, {"a", "b", "c"}) == nil)
        assert(not pcall(ZNUtils.ReadDictIntByKeys, plist, {"a", "none"}))
        assert(ZNUtils.ReadShippedPlistArray("p.plist") == nil)

        local h = ZNUtils.CreateAnsi("text")
        assert(ZNUtils.AnsiToStr(h) == "text")
        ZNUtils.ReleaseAnsi(h)
        assert(ZNUtils.AnsiToStr(h) == nil and ZNUtils.AnsiToStr(12345) == nil)

        assert(ZNUtils.ReadShippedFileAllText("a.txt") == "shipped")
        got = nil
        ZNUtils.ReadShippedFileAllText("a.txt", function(text) got = text end)
        assert(got == nil)
        return ZNUtils.QueryAllFilePaths(root, false, {}).Count
    )");
    // A failed assert in the script ends up here, with its message in r.error.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.Get<int>(), 2);
    // The script has already returned when its callback runs in this step, so the Lua state must
    // still be alive at this point.
    rt.Step(1.0f / 60);
    EXPECT_EQ(lua.Globals().Get<std::string>("got"), "shipped");
}

} // namespace
