/*
 * Checks the helpers that decide where package files live, move them between folders and turn them
 * into records. Each test gets its own shipped and persistent folders and a log capture; paths
 * come from the builders, files are put on disk, and the results are read back as raw bytes. Many
 * checks concern failure: which calls return false or an empty result, which also log an error,
 * and which leave existing data alone. The hot fix setting belongs to the running app, so tests
 * that need it off start a new runtime before asking for paths or loading manifests.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/config/I18N.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Template.h"
#include "engine/ui/Text.h"
#include "packages/layout/Common.h"
#include "packages/layout/FileHelper.h"
#include "packages/layout/JsonConfigReader.h"
#include "packages/layout/JsonConfigWriter.h"
#include "packages/layout/Platform.h"
#include "packages/layout/Utility.h"
#include "packages/records/ResourcesManifest.h"
#include "packages/records/ResourcesPackages.h"
#include "tests/packages/PackageTestFolders.h"

namespace {

namespace fs = std::filesystem;
using package_test::PackageTestFolders;
using test_support::WriteFile;

// The defaults are neither empty nor zero, so a member the reader left alone can be told from one
// it cleared.
struct Sample {
    std::string name = "unset";
    int count = 7;
    std::vector<std::string> list;
    // One visitor serves both reading and writing, and the order of the calls is the order of the
    // members in the written text, which the writer test compares byte for byte.
    template <class V>
    void VisitFields(V& v) {
        v("name", name);
        v("count", count);
        v("list", list);
    }
};

class LayoutTest : public ::testing::Test {
protected:
    PackageTestFolders folders;
    test_support::LogCapture log;
};

TEST_F(LayoutTest, RootsAndPathsComeFromTheRunsFolders) {
    EXPECT_EQ(Platform::SHIPPED_DATA_PATH(), folders.Shipped().string());
    EXPECT_EQ(Platform::PERSISTENT_DATA_PATH(), folders.Persistent().string());
    // Live and staged files both sit under the persistent folder, the staged ones in a Cache
    // folder inside the live one, while shipped files keep the same AssetBundle folder name under
    // their own root.
    std::string live = folders.Persistent().string() + "/AssetBundle";
    EXPECT_EQ(Common::PATH(), live);
    EXPECT_EQ(Common::INITIAL_PATH(), folders.Shipped().string() + "/AssetBundle");
    EXPECT_EQ(Common::CACHE_PATH(), live + "/Cache");
    EXPECT_EQ(Common::DOWNLOADCACHE_FILE_PATH(), live + "/Cache/DownloadCache.cfg");
    EXPECT_STREQ(Common::MAIN_CONFIG_NAME_ARRAY[0], "AssetBundle");
    EXPECT_STREQ(Common::MAIN_CONFIG_NAME_ARRAY[1], "ResourcesManifest.cfg");
    EXPECT_STREQ(Common::EXTENSION, "_ab");
    EXPECT_STREQ(Common::NATIVE_MANIFEST_EXTENSION, ".manifest");
    EXPECT_FALSE(Common::GetBundleDownloadURLBySubGameFunc());
}

TEST_F(LayoutTest, PathBuildersLowerCaseThePackageAndFollowTheHotFixSwitch) {
    std::string live = Common::PATH() + "/mygame/ResourcesManifest.cfg";
    std::string shipped = Common::INITIAL_PATH() + "/mygame/ResourcesManifest.cfg";
    std::string staged = Common::CACHE_PATH() + "/mygame/ResourcesManifest.cfg";
    // Both spellings must give one path, since the package folder is always in lower case.
    for (const char* name : {"MyGame", "mygame"}) {
        EXPECT_EQ(Common::GetFileFullName("ResourcesManifest.cfg", name), live);
        EXPECT_EQ(Common::GetInitialFileFullName("ResourcesManifest.cfg", name), shipped);
        EXPECT_EQ(Common::GetCacheFileFullName("ResourcesManifest.cfg", name), staged);
    }
    // Turning the switch off moves only the plain lookup, from the live folder to the shipped one.
    // The strings built above still serve for comparison because the new runtime keeps the same
    // folders.
    folders.NewRuntime(R"({"IsNeedHotFix": false})");
    EXPECT_EQ(Common::GetFileFullName("ResourcesManifest.cfg", "MyGame"), shipped);
    EXPECT_EQ(Common::GetInitialFileFullName("ResourcesManifest.cfg", "MyGame"), shipped);
    EXPECT_EQ(Common::GetCacheFileFullName("ResourcesManifest.cfg", "MyGame"), staged);
}

TEST_F(LayoutTest, TextHelpers) {
    // A closing slash on the address must not be doubled, so both forms give the same result.
    EXPECT_EQ(Common::CalcBundleDownloadURL("http://h/x"), "http://h/x/AssetBundle/");
    EXPECT_EQ(Common::CalcBundleDownloadURL("http://h/x/"), "http://h/x/AssetBundle/");
    struct Case {
        const char* root;
        const char* path;
        const char* expected;
    };
    // Backslashes become slashes first, then everything up to and including the root is cut:
    // C:/p/Assets/Resources/ui/a.png leaves ui/a.png, whether or not the root ends in a slash. A
    // path without the root comes back whole with its slashes turned, and one that ends at the
    // root gives an empty text.
    for (const Case& c : {Case{"Assets/Resources/", "C:\\p\\Assets\\Resources\\ui\\a.png", "ui/a.png"},
                          Case{"Assets/Resources", "C:\\p\\Assets\\Resources\\ui\\a.png", "ui/a.png"},
                          Case{"Assets/Resources/", "C:\\p\\other\\a.png", "C:/p/other/a.png"},
                          Case{"Assets/Resources/", "x/Assets/Resources/", ""}})
        EXPECT_EQ(FileHelper::AbsoluteToRelativePath(c.root, c.path), c.expected) << c.root << " " << c.path;
    EXPECT_EQ(FileHelper::GetPathWithoutExtension("a/b.c/file"), "a/b");
    EXPECT_EQ(FileHelper::GetPathWithoutExtension("a/file.txt"), "a/file");
    EXPECT_EQ(FileHelper::GetPathWithoutExtension("a/file"), "a/file");
    int a = 1, b = 2;
    Utility::Swap(a, b);
    // Swapped values give 2 * 10 + 1 = 21; unswapped ones would give 12.
    EXPECT_EQ(a * 10 + b, 21);
    std::vector<std::string> ext{".meta"}, dirs{"skip"};
    // Extensions are compared with case, and a null list ignores nothing. Folders are judged by
    // their last name only, so x/skip/y passes here; a copy that walks down from the top drops it
    // on reaching x/skip.
    EXPECT_TRUE(FileHelper::IsIgnoreFile("x/a.meta", &ext));
    EXPECT_FALSE(FileHelper::IsIgnoreFile("x/a.META", &ext));
    EXPECT_FALSE(FileHelper::IsIgnoreFile("x/a.meta", nullptr));
    EXPECT_TRUE(FileHelper::IsIgnoreFolder("x/y/skip", &dirs));
    EXPECT_FALSE(FileHelper::IsIgnoreFolder("x/skip/y", &dirs));
}

TEST_F(LayoutTest, FileUtilities) {
    fs::path dir = folders.Root() / "files";
    std::string file = (dir / "a file.bin").string();
    FileHelper::WriteBytesToFile(file, std::string("hello"));
    EXPECT_EQ(FileHelper::GetFileSize(file), 5);
    // A null pointer with length zero is valid input: it empties the file that held five bytes and
    // does not remove it.
    FileHelper::WriteBytesToFile(file, nullptr, 0);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(FileHelper::GetFileSize(file), 0);
    FileHelper::WriteTextToFile(file, "123456789");
    // This is the well-known CRC-32 check value for the text 123456789, so another polynomial or
    // bit order would show here.
    EXPECT_EQ(FileHelper::GetFileCrc(file), 0xCBF43926u);
    // A missing file gives zero, as an empty one does for its size, so callers cannot tell the two
    // apart by the size alone.
    EXPECT_EQ(FileHelper::GetFileCrc((dir / "missing").string()), 0u);
    EXPECT_EQ(FileHelper::GetFileSize((dir / "missing").string()), 0);
    // Unlike the write helpers above, which made their folder themselves, this call needs the
    // parent folder to exist and throws when it does not.
    EXPECT_THROW(FileHelper::CreateBundleFile((dir / "no folder" / "x").string(), "x", 1), std::exception);

    fs::path sizes = folders.Root() / "sizes";
    for (const char* n : {"a", "b", "sub/c"}) WriteFile(sizes / n, std::string(1500, 'x'));
    // The size is in whole kilobytes, rounded down for each file before adding: 1500 bytes count
    // as 1, so three files give 3, where rounding the total of 4500 bytes would give 4. The file
    // in the subfolder counts too.
    EXPECT_EQ(FileHelper::GetAllFileSize(sizes.string()), 3);
    EXPECT_EQ(FileHelper::GetAllFileSize((folders.Root() / "none").string()), 0);

    EXPECT_TRUE(FileHelper::CopyFile(file, (dir / "copy" / "b.bin").string(), false));
    EXPECT_FALSE(FileHelper::CopyFile((dir / "missing").string(), (dir / "c.bin").string(), true));
}

TEST_F(LayoutTest, DeletesJoinWithASlashAndRefuseNamesThatLeaveTheFolder) {
    fs::path dir = folders.Root() / "del";
    WriteFile(dir / "keep" / "x", "x");
    WriteFile(folders.Root() / "outside", "x");
    EXPECT_TRUE(FileHelper::DeleteFiles(dir.string(), "keep"));
    EXPECT_FALSE(fs::exists(dir / "keep"));
    // A name must be a single entry of the folder. An empty name would mean the folder itself, and
    // a parent step or either kind of slash could reach somewhere else.
    for (const char* bad : {"", "..", "../outside", "a/b", "a\\b"})
        EXPECT_FALSE(FileHelper::DeleteFiles(dir.string(), bad)) << bad;
    EXPECT_TRUE(fs::exists(folders.Root() / "outside"));
    EXPECT_FALSE(FileHelper::DeleteFiles(dir.string(), "missing"));
    // This call returns no result, so the refusal shows only in the folder still being there. Its
    // folder argument carries the closing slash itself.
    FileHelper::DeleteFile(dir.string() + "/", "..");
    EXPECT_TRUE(fs::exists(dir));
    WriteFile(dir / "f", "x");
    FileHelper::DeleteFile(dir.string() + "/", "f");
    EXPECT_FALSE(fs::exists(dir / "f"));

    WriteFile(dir / "c1", "x");
    WriteFile(dir / "sub" / "c2", "x");
    // Files and nested folders go, but the folder itself must stay.
    FileHelper::DeleteAllChild(dir.string(), 0);
    EXPECT_TRUE(fs::exists(dir));
    EXPECT_TRUE(fs::is_empty(dir));
}

// The ignored entries lie at different depths, a.meta at the top and skip one level down, to show
// that the lists are applied again in each folder.
TEST_F(LayoutTest, FolderCopySkipsIgnoredEntriesAtAnyDepthAndReportsFailure) {
    fs::path src = folders.Root() / "copy src", dest = folders.Root() / "copy dest";
    WriteFile(src / "a.txt", "a");
    WriteFile(src / "a.meta", "m");
    WriteFile(src / "deep" / "skip" / "x.txt", "x");
    WriteFile(src / "deep" / "b.txt", "b");
    WriteFile(dest / "a.txt", "old");
    std::vector<std::string> ext{".meta"}, dirs{"skip"};
    std::vector<std::string> notified;
    // With covering off, a file already at the destination keeps its content while the missing
    // ones are still copied; the second copy turns covering on and replaces it.
    EXPECT_TRUE(FileHelper::CopyDirectoryAllChildren(src.string(), dest.string(), &ext, &dirs, false,
                                                     [&](const std::string& d) { notified.push_back(d); }));
    EXPECT_EQ(PackageTestFolders::Read(dest / "a.txt"), "old"); // not covered
    EXPECT_EQ(PackageTestFolders::Read(dest / "deep" / "b.txt"), "b");
    EXPECT_FALSE(fs::exists(dest / "a.meta"));
    EXPECT_FALSE(fs::exists(dest / "deep" / "skip"));
    // The callback runs once for this whole copy. Only the number is checked, not which folder it
    // was given.
    EXPECT_EQ(notified.size(), 1u);
    EXPECT_TRUE(FileHelper::CopyDirectoryAllChildren(src.string(), dest.string(), nullptr, nullptr, true, nullptr));
    EXPECT_EQ(PackageTestFolders::Read(dest / "a.txt"), "a");

    WriteFile(folders.Root() / "a plain file", "x");
    // A plain file stands where the destination folder should be, so nothing can be created below
    // it; the copy must return false and log.
    EXPECT_FALSE(FileHelper::CopyDirectoryAllChildren(src.string(), (folders.Root() / "a plain file").string(), nullptr,
                                                      nullptr, true, nullptr));
    EXPECT_FALSE(log.Errors().empty());
}

TEST_F(LayoutTest, ShippedCopyReadsPlainPathsAsFilesWhateverTheyHold) {
    // These names would change if a plain path were treated as an address: the hash sign would
    // start a fragment, and %25 would decode to a bare percent sign, asking for a file that does
    // not exist.
    for (const char* name : {"with blank.bin", "with#hash.bin", "with%25percent.bin"}) {
        fs::path src = folders.Shipped() / "AssetBundle" / "g" / name;
        WriteFile(src, std::string("bytes of ") + name);
        fs::path dest = folders.Persistent() / "out" / name;
        ASSERT_TRUE(folders.RunRoutine(Common::StartCopyFile(src.string(), dest.string())));
        EXPECT_EQ(PackageTestFolders::Read(dest), std::string("bytes of ") + name);
        // The routine's output is removed so that the blocking copy has to produce the file
        // itself.
        fs::remove(dest);
        FileHelper::SyncCopyShippedFileToFile(src.string(), dest.string());
        EXPECT_EQ(PackageTestFolders::Read(dest), std::string("bytes of ") + name);
    }
    EXPECT_TRUE(log.Errors().empty());
    // The lower-case folder is written last, so where the file system ignores case both writes hit
    // one file and it still ends up holding the expected text.
    WriteFile(folders.Shipped() / "AssetBundle" / "MixedCase" / "f.txt", "wrong folder");
    WriteFile(folders.Shipped() / "AssetBundle" / "mixedcase" / "f.txt", "right");
    ASSERT_TRUE(folders.RunRoutine(Common::StartCopyInitialFile("f.txt", "MixedCase")));
    EXPECT_EQ(PackageTestFolders::Read(folders.LivePackage("mixedcase") / "f.txt"), "right");
}

TEST_F(LayoutTest, ShippedCopyOfAMissingFileLogsAndWritesNothing) {
    fs::path src = folders.Shipped() / "nothing here", dest = folders.Persistent() / "dest";
    // The routine runs to its end even though the source is missing; the failure shows only in the
    // log and in the absent destination.
    ASSERT_TRUE(folders.RunRoutine(FileHelper::CopyShippedFileToFile(src.string(), dest.string())));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Not exist: " + src.string()});
    EXPECT_FALSE(fs::exists(dest));
}

TEST_F(LayoutTest, ShippedCopyThroughAnAddressReportsAFailedRead) {
    fs::path dest = folders.Persistent() / "dest";
    ASSERT_TRUE(folders.RunRoutine(FileHelper::CopyShippedFileToFile("file:///no/such/file", dest.string())));
    ASSERT_EQ(log.Errors().size(), 1u);
    // Only the tail of the message is compared, because the text before it depends on how the
    // request failed. The url and src entries are equal here since the source was already an
    // address.
    EXPECT_NE(log.Errors()[0].find("\nurl:file:///no/such/file\nsrc :file:///no/such/file\ndest:" + dest.string()),
              std::string::npos);
    EXPECT_FALSE(fs::exists(dest));
}

TEST_F(LayoutTest, ReaderKeepsDefaultsIgnoresUnknownMembersAndLogsOnlyMalformedText) {
    std::optional<Sample> s = JsonConfigReader::ReadFromString<Sample>(R"({"name":"n","other":1})");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, "n");
    EXPECT_EQ(s->count, 7);

    std::string missing = (folders.Root() / "missing.json").string();
    Sample kept;
    kept.name = "kept";
    EXPECT_FALSE(JsonConfigReader::ReadFromFile<Sample>(missing));
    // A missing file, an empty path and an empty text are ordinary cases for a first run: the
    // result is false or empty and the log stays silent.
    EXPECT_FALSE(JsonConfigReader::ReadFromFile(kept, missing));
    EXPECT_FALSE(JsonConfigReader::ReadFromFile(kept, ""));
    EXPECT_FALSE(JsonConfigReader::ReadFromString(kept, ""));
    EXPECT_TRUE(log.Texts().empty());

    std::string bad = (folders.Root() / "bad.json").string();
    WriteFile(bad, "{\"name\": ");
    EXPECT_FALSE(JsonConfigReader::ReadFromFile<Sample>(bad));
    EXPECT_FALSE(JsonConfigReader::ReadFromFile(kept, bad));
    // The failed parse must not touch the caller's object, so a record already loaded survives a
    // damaged file.
    EXPECT_EQ(kept.name, "kept");
    // One error for each of the two reads of the malformed file; the silent failures above added
    // none.
    EXPECT_EQ(log.Errors().size(), 2u);
    // Well-formed JSON is not enough: a record needs an object at the top, so an array gives no
    // result.
    EXPECT_FALSE(JsonConfigReader::ReadFromString<Sample>("[1, 2]"));
}

TEST_F(LayoutTest, WriterReplacesTheFileWithUtf8WithoutByteOrderMark) {
    std::string path = (folders.Root() / "new folder" / "rec.json").string();
    Sample s;
    s.name = "é";
    s.list = {"a"};
    ASSERT_TRUE(JsonConfigWriter::WriteToFile(s, path));
    s.count = 9;
    ASSERT_TRUE(JsonConfigWriter::WriteToFile(s, path));
    // The exact bytes show that nothing precedes the brace, that the accented letter is stored as
    // is and not escaped, and that the second write replaced the first, with count 9 in place of
    // 7.
    EXPECT_EQ(PackageTestFolders::Read(path), "{\"name\":\"é\",\"count\":9,\"list\":[\"a\"]}");
    // The record is the only entry in its folder, so two writes leave no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()), 1);
    std::optional<std::string> text;
    EXPECT_TRUE(JsonConfigWriter::WriteToString(s, text));
    EXPECT_EQ(JsonConfigReader::ReadFromString<Sample>(*text)->count, 9);

    // A plain file in the place of the parent folder makes the write fail; it must return false
    // and log once, not throw.
    WriteFile(folders.Root() / "blocker", "file");
    EXPECT_FALSE(JsonConfigWriter::WriteToFile(s, (folders.Root() / "blocker" / "rec.json").string()));
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(LayoutTest, ManifestLoadersReadWhatTheBuilderWrote) {
    auto built = folders.Build("game", 3, {{"game/ui", {"Assets/Game/UI/a.prefab"}}, {"game/lua", {"Assets/Game/L/m.lua.txt"}}});
    ASSERT_TRUE(built.ok) << built.error;
    // With the switch off the loaders read the shipped folder, which is also where the damaged
    // package below is placed.
    folders.NewRuntime(R"({"IsNeedHotFix": false})");
    auto manifest = Common::LoadMainManifest("Game");
    ASSERT_TRUE(manifest);
    // The names come back sorted, lua before ui, although the build was given ui first.
    EXPECT_EQ(manifest->GetAllAssetBundles(), (std::vector<std::string>{"game/lua", "game/ui"}));
    auto resources = Common::LoadResourcesManifest("game");
    ASSERT_TRUE(resources);
    EXPECT_EQ(resources->RawData->Version, 3u);
    auto lists = Common::LoadResourcesPackages("game");
    ASSERT_TRUE(lists);
    // The list was built without packages, so the loader must return a record that is present but
    // empty, which differs from the missing result below.
    EXPECT_TRUE(lists->Data.Packages.empty());
    EXPECT_TRUE(log.Errors().empty());

    std::string missing = Common::GetFileFullName("AssetBundle", "absent");
    EXPECT_FALSE(Common::LoadMainManifest("absent"));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"No file exist: " + missing});
    // Here the file exists but cannot be opened as a bundle, a different failure from the missing
    // file above; both give a null manifest.
    WriteFile(folders.ShippedPackage("junk") / "AssetBundle", "not a bundle");
    EXPECT_FALSE(Common::LoadMainManifest("junk"));
    EXPECT_FALSE(Common::LoadResourcesManifest("absent"));
}

TEST_F(LayoutTest, DumpTemplatesTakeTheirAtNamedTextsFromTheTextTable) {
    I18N::Reset();
    // The entry holds two texts split by three bars; this run expects the first one.
    engine::Resources::Register("words", std::make_shared<engine::TextAsset>("words", "@title=Title|||标题\n"));
    // The node named @title starts inactive, so its text is replaced only if the search includes
    // inactive children. The name of the node is the key, not the x in its field, and a node
    // without the at sign keeps its text.
    auto t = engine::Template::Parse(R"({"name": "Dump", "children": [
        {"name": "@title", "active": false, "components": [{"type": "Text", "fields": {"text": "x"}}]},
        {"name": "plain", "components": [{"type": "Text", "fields": {"text": "kept"}}]}]})",
                                     "Dump");
    ASSERT_TRUE(t);
    engine::Resources::Register("Prefabs/Dump", t);
    engine::SceneObject* parent = engine::SceneObject::Create("Parent");
    // The second pass gives no parent, and the copy must then stand at the top of the scene with
    // its texts replaced all the same.
    for (engine::SceneObject* under : {parent, static_cast<engine::SceneObject*>(nullptr)}) {
        engine::SceneObject* dump = Common::InstantiateDump("Prefabs/Dump", under);
        ASSERT_TRUE(dump);
        EXPECT_EQ(dump->parent(), under);
        auto texts = dump->GetComponentsInChildren<engine::Text>(true);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0]->text(), "Title");
        EXPECT_EQ(texts[1]->text(), "kept");
    }
    EXPECT_EQ(Common::CalcTransformHierarchyPath(parent->transform()), "Parent");
    engine::SceneObject* child = engine::SceneObject::Create("Child");
    child->SetParent(parent);
    // The path runs from the topmost object down, joined by slashes, and has no leading slash.
    EXPECT_EQ(Common::CalcTransformHierarchyPath(child->transform()), "Parent/Child");
    // The words belong to this test alone, so the table is dropped again before another test can
    // read from it.
    I18N::Reset();
}

} // namespace
