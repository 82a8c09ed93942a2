/*
 * Checks that archives hold what was put into them, and that extraction neither leaves the target
 * folder nor damages files already there. The fixture builds a small source tree in a temp folder;
 * the round-trip tests pack it or an in-memory list with ZipArchive, open the result and extract
 * it into "target" beside the source. The hostile cases get their archives from RawZip, which goes
 * around ZipArchive's own writer. They then look both at the error text and at the disk, since a
 * refusal after a partial write would still be a failure.
 */
#include "engine/storage/AtomicFile.h"
#include "engine/storage/ZipArchive.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>
#include <zip.h>

using engine::AtomicFile;
using engine::ZipArchive;
using engine::ZipEntry;
using storage_test::TempFolder;
namespace fs = std::filesystem;

namespace {

// Straight through libzip, so that names our writer would never produce can be tried on the reader.
std::string RawZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    // Starts as an empty buffer that libzip owns and grows; the finished archive is later read
    // back out of it.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    // zip_close drops the archive's own hold on the buffer. The extra reference taken here keeps
    // the buffer alive so that it can be read afterwards.
    zip_source_keep(buffer);
    for (const auto& [name, bytes] : entries) {
        // The final 0 leaves ownership of the bytes with the caller. libzip reads them in
        // zip_close, so entries must live until then.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        // The raw flag stores the name's bytes as given, without checking or converting their
        // encoding.
        EXPECT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_RAW), 0) << name;
    }
    // The archive is written at this point; before it the buffer holds nothing to read.
    EXPECT_EQ(zip_close(zip), 0);
    zip_stat_t stat;
    zip_source_open(buffer);
    // The size is known only once the archive is closed, and it sets how much room the string
    // needs.
    zip_source_stat(buffer, &stat);
    std::string out(stat.size, '\0');
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    // Gives back the reference taken by zip_source_keep.
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

// Keeps the archive's own order, so comparing two results also compares the order of entries.
std::vector<std::string> Names(const ZipArchive& archive) {
    std::vector<std::string> names;
    for (const ZipEntry& entry : archive.Entries()) names.push_back(entry.name);
    return names;
}

} // namespace

// Gives each test a fresh tree with a plain file, a nested one, an empty one, and folders without
// files. "target" is not created here, so tests can tell whether extraction made anything.
class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.Path().empty());
        source = temp / "source";
        Put(source / "a.txt", "alpha");
        // Large enough to cover many of the helper's 4096-byte blocks. Every second block uses
        // just the low four bits of each byte, which is what lets the packed size come out
        // smaller.
        Put(source / "dir" / "sub" / "file.bin", storage_test::PseudoRandomBytes(200000));
        Put(source / "dir" / "empty.txt", "");
        fs::create_directories(source / "only-empty" / "deeper");
    }
    // Returns void because a gtest ASSERT leaves the function with a plain return. Missing parent
    // folders are left to AtomicFile::Write.
    static void Put(const fs::path& path, const std::string& bytes) { ASSERT_TRUE(AtomicFile::Write(path, bytes)); }

    TempFolder temp;
    fs::path source;
};

TEST_F(ZipArchiveTest, FolderRoundTripRecreatesNestedFiles) {
    std::string error;
    ASSERT_TRUE(ZipArchive::CreateFromFolder(source, temp / "out.zip", &error)) << error;
    auto archive = ZipArchive::OpenFile(temp / "out.zip", &error);
    ASSERT_TRUE(archive) << error;
    // Name order, "/" separators, and no entries for folders (empty ones vanish).
    EXPECT_EQ(Names(*archive), (std::vector<std::string>{"a.txt", "dir/empty.txt", "dir/sub/file.bin"}));
    EXPECT_EQ(archive->Find("dir/sub/file.bin")->size, 200000u);
    EXPECT_LT(archive->Find("dir/sub/file.bin")->compressedSize, 200000u);
    EXPECT_EQ(archive->Read("a.txt"), "alpha");

    // Over existing files: their contents are replaced.
    Put(temp / "target" / "a.txt", "stale and longer than alpha");
    ASSERT_TRUE(archive->ExtractAll(temp / "target", &error)) << error;
    EXPECT_EQ(AtomicFile::Read(temp / "target" / "a.txt"), "alpha");
    EXPECT_EQ(AtomicFile::Read(temp / "target" / "dir" / "empty.txt"), "");
    EXPECT_EQ(AtomicFile::Read(temp / "target" / "dir" / "sub" / "file.bin"),
              AtomicFile::Read(source / "dir" / "sub" / "file.bin"));

    // A trailing separator on the source changes nothing.
    ASSERT_TRUE(ZipArchive::CreateFromFolder(source.string() + "/", temp / "slash.zip", &error)) << error;
    // If the extra "/" were counted into the stripped prefix wrongly, the names would lose or gain
    // a character and differ here.
    EXPECT_EQ(Names(*ZipArchive::OpenFile(temp / "slash.zip")), Names(*archive));
}

TEST_F(ZipArchiveTest, FolderOfEmptyFoldersGivesAValidEmptyZip) {
    std::string error;
    ASSERT_TRUE(ZipArchive::CreateFromFolder(source / "only-empty", temp / "empty.zip", &error)) << error;
    auto archive = ZipArchive::OpenFile(temp / "empty.zip", &error);
    ASSERT_TRUE(archive) << error;
    EXPECT_TRUE(archive->Entries().empty());
    // Having nothing to extract counts as success.
    EXPECT_TRUE(archive->ExtractAll(temp / "target", &error)) << error;
    EXPECT_FALSE(ZipArchive::CreateFromFolder(temp / "missing", temp / "x.zip", &error));
    // A failed creation must not leave an empty or half-written archive at the destination.
    EXPECT_FALSE(fs::exists(temp / "x.zip"));
}

TEST_F(ZipArchiveTest, EntriesRoundTripInMemoryWithFolderEntriesFirst) {
    // The logo's length is given as 6 because the literal contains a NUL, where it would otherwise
    // end.
    const ZipArchive::Contents contents = {
        {"assets/", ""}, {"assets/logo.png", std::string("\x89PNG\0\x01", 6)}, {"config.json", "{}"}};
    engine::ZipWriteOptions options;
    options.modifiedTime = 1600000000; // even: zip times have two-second steps
    std::string error;
    auto bytes = ZipArchive::CreateInMemory(contents, &error, options);
    ASSERT_TRUE(bytes) << error;
    EXPECT_EQ(ZipArchive::CreateInMemory(contents, nullptr, options), bytes) << "a fixed time stamp gives the same bytes";

    auto archive = ZipArchive::OpenBytes(*bytes, &error);
    ASSERT_TRUE(archive) << error;
    ASSERT_EQ(archive->Entries().size(), 3u);
    EXPECT_TRUE(archive->Entries()[0].isDirectory);
    // A folder entry has no contents to hand out, so Read gives nothing instead of an empty
    // string.
    EXPECT_FALSE(archive->Read("assets/").has_value());
    EXPECT_EQ(archive->Entries()[1].modified, 1600000000);
    EXPECT_EQ(archive->Read("assets/logo.png"), contents[1].second);
    EXPECT_FALSE(archive->Read("missing", &error).has_value());

    ASSERT_TRUE(archive->ExtractAll(temp / "target", &error)) << error;
    EXPECT_EQ(AtomicFile::Read(temp / "target" / "config.json"), "{}");

    ASSERT_TRUE(ZipArchive::CreateFromEntries(contents, temp / "e.zip", &error)) << error;
    EXPECT_EQ(Names(*ZipArchive::OpenFile(temp / "e.zip")), Names(*archive));
    // Two entries with one name are refused outright; neither the first nor the last wins.
    EXPECT_FALSE(ZipArchive::CreateInMemory({{"same", "1"}, {"same", "2"}}, &error).has_value());
}

TEST_F(ZipArchiveTest, EntriesThatClimbOutAreRefusedAndNothingIsWritten) {
    const fs::path outside = temp / "outside";
    fs::create_directories(outside);
    const std::string absolute = (outside / "evil.txt").string();
    // Covers a plain climb, a bare "..", a climb hidden behind a folder, an absolute path, the
    // same climbs with backslashes, and drive letters with and without a slash. For example
    // "a/../../outside/evil.txt" enters "a", climbs twice and lands in "outside" next to the
    // target.
    const std::string names[] = {
        "../outside/evil.txt", "..", "a/../../outside/evil.txt", absolute, "..\\outside\\evil.txt",
        "sub\\..\\..\\outside\\evil.txt", "C:/evil.txt", "c:evil.txt",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // A harmless entry first: refusal is decided before anything is written.
        auto archive = ZipArchive::OpenBytes(RawZip({{"good.txt", "fine"}, {name, "gotcha"}}));
        ASSERT_TRUE(archive);
        const fs::path target = temp / "target";
        std::string error;
        EXPECT_FALSE(archive->ExtractAll(target, &error));
        EXPECT_NE(error.find("refused"), std::string::npos) << error;
        // The target is shared by all rounds without cleaning, which works because a refused
        // archive leaves nothing in it.
        EXPECT_FALSE(fs::exists(target / "good.txt"));
        EXPECT_EQ(storage_test::EntryCount(outside), 0u);
        EXPECT_FALSE(fs::exists(temp / "evil.txt"));
    }
}

TEST_F(ZipArchiveTest, LinksInsideTheTargetAreNotFollowed) {
    const fs::path outside = temp / "outside";
    const fs::path target = temp / "target";
    fs::create_directories(outside);
    fs::create_directories(target);
    // By its text "link/evil.txt" stays inside the target; only the link on disk leads out, so
    // looking at the name alone is not enough.
    fs::create_directory_symlink(outside, target / "link");
    auto archive = ZipArchive::OpenBytes(RawZip({{"link/evil.txt", "gotcha"}}));
    ASSERT_TRUE(archive);
    std::string error;
    EXPECT_FALSE(archive->ExtractAll(target, &error));
    EXPECT_EQ(storage_test::EntryCount(outside), 0u);
}

// A folder link anywhere on an entry's way, to a folder outside, refuses the entry as going through a link.
TEST_F(ZipArchiveTest, AnEntryThroughAFolderLinkIsRefused) {
    struct Case {
        const char* linkAt; // inside the target
        const char* entry;
    };
    // The cases put the link directly above the file, above a folder that would have to be
    // created, below a real folder, and in the place of a folder entry itself.
    const Case cases[] = {{"link", "link/evil.txt"},
                          {"link", "link/deeper/evil.txt"},
                          {"a/link", "a/link/evil.txt"},
                          {"link", "link/"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const fs::path outside = temp / "outside";
        const fs::path target = temp / "target";
        // The rounds reuse the same paths. remove_all deletes the link itself without following
        // it.
        fs::remove_all(target);
        fs::remove_all(outside);
        fs::create_directories(outside);
        // For "link" the parent is the target itself, for "a/link" it is "a" inside it; either way
        // the link's folder exists before the link is made.
        fs::create_directories((target / c.linkAt).parent_path());
        fs::create_directory_symlink(outside, target / c.linkAt);
        auto archive = ZipArchive::OpenBytes(RawZip({{c.entry, "gotcha"}}));
        ASSERT_TRUE(archive);
        std::string error;
        EXPECT_FALSE(archive->ExtractAll(target, &error));
        EXPECT_NE(error.find("refused"), std::string::npos) << error;
        EXPECT_NE(error.find("is a link"), std::string::npos) << error;
        // Also catches a "deeper" folder created through the link before the refusal.
        EXPECT_EQ(storage_test::EntryCount(outside), 0u);
    }
}

TEST_F(ZipArchiveTest, DamagedArchivesFailCleanly) {
    std::string error;
    // Begins with the signature of a real zip entry, so checking the first four bytes would not be
    // enough.
    EXPECT_FALSE(ZipArchive::OpenBytes("PK\x03\x04 not really a zip", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ZipArchive::OpenBytes("", &error));
    EXPECT_FALSE(ZipArchive::OpenFile(temp / "missing.zip", &error));

    engine::ZipWriteOptions stored;
    stored.compressionLevel = 0; // stored: the payload sits in the file as is, easy to damage
    const std::string payload(5000, 'p');
    auto bytes = ZipArchive::CreateInMemory({{"data.bin", payload}}, &error, stored);
    ASSERT_TRUE(bytes) << error;
    std::size_t at = bytes->find(payload);
    ASSERT_NE(at, std::string::npos);
    (*bytes)[at + 100] = 'X';
    auto archive = ZipArchive::OpenBytes(*bytes, &error);
    ASSERT_TRUE(archive) << error;
    EXPECT_FALSE(archive->Read("data.bin", &error).has_value());
    EXPECT_FALSE(error.empty());
    Put(temp / "target" / "data.bin", "previous");
    EXPECT_FALSE(archive->ExtractAll(temp / "target", &error));
    // The old file must survive, so the damaged data may not be written over it before it has been
    // checked.
    EXPECT_EQ(AtomicFile::Read(temp / "target" / "data.bin"), "previous");
}
