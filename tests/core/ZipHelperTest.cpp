/*
 * Packs a folder into a zip, unpacks it again and compares the bytes, then checks that hostile or
 * broken archives are refused with std::runtime_error. Every test gets its own temporary folder
 * with a small source tree, built by SetUp and removed by TearDown. The normal path runs through
 * ZipHelper::CreateZip and ZipHelper::UnzipFile, with EntryNames and Tree reading back what landed
 * in the zip or on disk. Archives that CreateZip would not produce come from WriteRawZip instead.
 * After a failure the tests also look at the disk, since a refusal must leave nothing behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/services/ZipHelper.h"
#include "engine/storage/ZipArchive.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so an empty result alone does not tell an
// empty file from a missing one.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the parent folders first, because an ofstream does not create them, and replaces whatever
// the file held before.
void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Bytes(std::size_t size, std::uint32_t seed) {
    std::string out(size, '\0');
    for (char& c : out) {
        // Unsigned arithmetic wraps, so the same seed gives the same bytes on every run. Seed 7
        // becomes 3429651764; shifted right by 16 that is 52332, whose low byte is 108, the first
        // byte of file.bin.
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>((seed >> 16) & 0xff);
    }
    return out;
}

// Every regular file under the folder by relative path, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
    // Sorted by key, so two trees compare equal whatever order the directory iteration takes.
    // Folders leave no trace here, which is why an empty folder does not make two trees differ.
    std::map<std::string, std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(root))
        if (item.is_regular_file()) files[fs::relative(item.path(), root).generic_string()] = ReadAll(item.path());
    return files;
}

// The oldest time stamp of the zip's entries.
std::time_t OldestEntry(const fs::path& zip) {
    auto archive = engine::ZipArchive::OpenFile(zip);
    // Stays at the maximum when the zip cannot be opened or has no entries, so check the entries
    // first, as the round trip does with EntryNames.
    std::time_t oldest = std::numeric_limits<std::time_t>::max();
    if (archive)
        for (const auto& entry : archive->Entries()) oldest = std::min(oldest, entry.modified);
    return oldest;
}

std::set<std::string> EntryNames(const fs::path& zip) {
    auto archive = engine::ZipArchive::OpenFile(zip);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(archive.has_value());
    std::set<std::string> names;
    if (archive)
        for (const auto& entry : archive->Entries()) names.insert(entry.name);
    return names;
}

// Filled by position in braces, so the field order is part of how the tests read: {"link", target,
// false, true} is a link and not a directory.
struct RawEntry {
    std::string name;
    std::string bytes;
    bool directory = false;
    bool symlink = false; // stored with the attributes of a link whose target is the bytes
};

// Straight through libzip, so that entries our writer never makes can be fed to the extraction.
void WriteRawZip(const fs::path& path, const std::vector<RawEntry>& entries) {
    int code = 0;
    // Truncating lets one test write several archives to the same path without entries from the
    // previous one staying in.
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    for (const RawEntry& entry : entries) {
        zip_int64_t index;
        if (entry.directory) {
            index = zip_dir_add(zip, entry.name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            // The last argument 0 means libzip neither copies nor frees the buffer. It reads the
            // bytes in zip_close, so the entries must stay alive and unchanged until then.
            zip_source_t* source = zip_source_buffer(zip, entry.bytes.data(), entry.bytes.size(), 0);
            index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
        }
        ASSERT_GE(index, 0) << entry.name;
        if (entry.symlink) {
            // Unix keeps the file mode in the upper 16 bits of the external attributes: S_IFLNK |
            // 0777 is 0xA1FF, stored as 0xA1FF0000.
            ASSERT_EQ(zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16),
                      0);
        }
    }
    ASSERT_EQ(zip_close(zip), 0);
}

class ZipHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ziphelper-XXXXXX").string();
        // mkdtemp replaces the six X characters in the string itself, so temp may be taken from
        // pattern only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        temp = pattern;
        source = temp / "source";
        zipFile = temp / "out.zip";
        Put(source / "a.txt", "alpha");
        Put(source / "empty.txt", "");
        Put(source / "dir" / "sub" / "file.bin", Bytes(300000, 7));
        Put(source / "dir" / "note.txt", "nested");
        fs::create_directories(source / "only-empty" / "deeper");
        // Sets the file back 400 days, so a stamp copied from the file can be told from one taken
        // at writing.
        fs::last_write_time(source / "a.txt", fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    }
    void TearDown() override {
        // The error_code overload keeps a failed cleanup from throwing out of the test.
        std::error_code ignored;
        fs::remove_all(temp, ignored);
    }

    fs::path temp, source, zipFile;
};

TEST_F(ZipHelperTest, RoundTripGivesBackEveryFileByteForByteWithOrWithoutTrailingSeparator) {
    for (const std::string& given : {source.string(), source.string() + "/"}) {
        SCOPED_TRACE(given);
        ZipHelper::CreateZip(given, zipFile.string());
        // rootPath is static and outlives the call; both spellings of the folder must leave it
        // with exactly one trailing slash.
        EXPECT_EQ(ZipHelper::rootPath, source.string() + "/");
        // Folders get no entry; names are relative with "/" separators.
        EXPECT_EQ(EntryNames(zipFile),
                  (std::set<std::string>{"a.txt", "dir/note.txt", "dir/sub/file.bin", "empty.txt"}));
        // Stamped with the time of writing, not the file's own (a.txt is over a year old).
        EXPECT_GT(OldestEntry(zipFile), std::time(nullptr) - 3600);

        const fs::path target = temp / "unzipped";
        // Without this the second pass could succeed on files unpacked by the first.
        fs::remove_all(target);
        ZipHelper::UnzipFile(zipFile.string(), target.string() + "/");
        EXPECT_EQ(Tree(target), Tree(source));
        EXPECT_TRUE(fs::is_regular_file(target / "empty.txt"));
        EXPECT_EQ(fs::file_size(target / "empty.txt"), 0u);
    }
}

TEST_F(ZipHelperTest, CreateZipReplacesAnExistingFileAndAnEmptyTreeMakesAValidEmptyZip) {
    Put(zipFile, "an older file that is not a zip");
    // The folder holds only the folder "deeper", and since folders get no entry the zip ends up
    // with none.
    ZipHelper::CreateZip((source / "only-empty").string(), zipFile.string());
    EXPECT_TRUE(EntryNames(zipFile).empty());

    const fs::path target = temp / "unzipped";
    ZipHelper::UnzipFile(zipFile.string(), target.string() + "/");
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(fs::is_empty(target));
}

TEST_F(ZipHelperTest, CreateZipRaisesForAMissingFolderOrAnUnwritableDestination) {
    EXPECT_THROW(ZipHelper::CreateZip((temp / "missing").string(), zipFile.string()), std::runtime_error);
    EXPECT_FALSE(fs::exists(zipFile));
    // A plain file stands where the parent folder of x.zip would be, so the destination cannot be
    // created, whatever rights the user has.
    Put(temp / "blocker", "a file where a folder would have to be");
    EXPECT_THROW(ZipHelper::CreateZip(source.string(), (temp / "blocker" / "x.zip").string()), std::runtime_error);
}

TEST_F(ZipHelperTest, UnzipHandlesDirectoryEntriesAndReplacesExistingFiles) {
    WriteRawZip(zipFile, {{"d/", "", true}, {"d/f.txt", "fresh"}, {"top.txt", ""}});
    const fs::path target = temp / "target";
    // Longer than "fresh", so writing over the start without truncating would leave a visible
    // tail.
    Put(target / "d" / "f.txt", "an older and much longer content");
    Put(target / "kept.txt", "not in the zip");

    // Without the trailing "/" the folder is the same folder, not a name prefix in its parent.
    ZipHelper::UnzipFile(zipFile.string(), target.string());
    EXPECT_EQ(ReadAll(target / "d" / "f.txt"), "fresh");
    EXPECT_EQ(ReadAll(target / "top.txt"), "");
    EXPECT_EQ(ReadAll(target / "kept.txt"), "not in the zip");
    EXPECT_FALSE(fs::exists(temp / "targetd"));
}

TEST_F(ZipHelperTest, EscapingEntriesAreRefusedBeforeAnythingIsWritten) {
    const fs::path target = temp / "out" / "b";
    const fs::path outside = temp / "outside" / "x.txt";
    struct Case {
        const char* what;
        std::string name;
        fs::path wouldLand;
    };
    // Each wouldLand is the name resolved against out/b. In "sub/../../x.txt" the first ".."
    // cancels "sub" and the second leaves b, which gives out/x.txt.
    const std::vector<Case> cases = {
        {"parent segment", "../x.txt", temp / "out" / "x.txt"},
        {"absolute path", outside.string(), outside},
        // A check by text prefix would take "/out/bc" for a place inside "/out/b".
        {"sibling with the folder's name as prefix", "../bc/x.txt", temp / "out" / "bc" / "x.txt"},
        {"parent segment after a folder", "sub/../../x.txt", temp / "out" / "x.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The harmless entry comes first on purpose: if names were checked one by one while
        // extracting, first.txt would already be on disk when the bad name is met.
        WriteRawZip(zipFile, {{"first.txt", "harmless"}, {c.name, "evil"}});
        EXPECT_THROW(ZipHelper::UnzipFile(zipFile.string(), target.string() + "/"), std::runtime_error);
        EXPECT_FALSE(fs::exists(c.wouldLand));
        EXPECT_FALSE(fs::exists(target / "first.txt"));
    }
}

TEST_F(ZipHelperTest, LinkEntriesBecomePlainFilesAndLinksInTheFolderAreNotFollowed) {
    const fs::path target = temp / "target";
    const fs::path outside = temp / "outside";
    fs::create_directories(outside);

    WriteRawZip(zipFile, {{"link", outside.string(), false, true}, {"after.txt", "after"}});
    ZipHelper::UnzipFile(zipFile.string(), target.string() + "/");
    // symlink_status looks at the link itself, where a plain status call would follow it and
    // report on its target.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(target / "link")));
    EXPECT_EQ(ReadAll(target / "link"), outside.string());

    // A link already in the destination must not carry an entry out of it.
    fs::create_directory_symlink(outside, target / "door");
    WriteRawZip(zipFile, {{"door/x.txt", "evil"}});
    EXPECT_THROW(ZipHelper::UnzipFile(zipFile.string(), target.string() + "/"), std::runtime_error);
    EXPECT_FALSE(fs::exists(outside / "x.txt"));
}

TEST_F(ZipHelperTest, UnzipRaisesForAMissingOrDamagedZip) {
    const fs::path target = temp / "target";
    EXPECT_THROW(ZipHelper::UnzipFile((temp / "missing.zip").string(), target.string() + "/"), std::runtime_error);
    Put(zipFile, Bytes(4096, 3));
    EXPECT_THROW(ZipHelper::UnzipFile(zipFile.string(), target.string() + "/"), std::runtime_error);
    EXPECT_THROW(ZipHelper::UnzipFile(zipFile.string(), ""), std::runtime_error);
    // is_empty throws for a missing path, so this also needs the folder to exist after the failed
    // calls, with nothing in it.
    EXPECT_TRUE(fs::is_empty(target));
}

} // namespace
