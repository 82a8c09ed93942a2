/*
 * Checks that a file is replaced either completely or not at all, and that no temp file is left
 * behind. Each test starts from a target holding "old content" in a temp folder of its own. It
 * then writes in one call, through a writer that must be opened, written and committed, or by
 * moving a finished file over the target. Afterwards it reads the target back and in most cases
 * counts the entries of its folder.
 */
#include "engine/storage/AtomicFile.h"
#include "engine/storage/AtomicFileWriter.h"
#include "StorageTestSupport.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::AtomicFile;
using engine::AtomicFileWriter;
using storage_test::TempFolder;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.Path().empty());
        target = temp / "data" / "settings.json";
        // The "data" folder does not exist yet, so this write also relies on missing folders being
        // created.
        ASSERT_TRUE(AtomicFile::Write(target, "old content"));
    }
    // Only the target itself may be left in its folder: no temp file survives a write, failed or not.
    void ExpectOnlyTargetInFolder() { EXPECT_EQ(storage_test::EntryCount(target.parent_path()), 1u); }

    TempFolder temp;
    std::filesystem::path target;
};

TEST_F(AtomicFileTest, WriteCreatesFoldersAndReplacesWholeContent) {
    EXPECT_EQ(AtomicFile::Read(target), "old content");
    ASSERT_TRUE(AtomicFile::Write(target, "new"));
    EXPECT_EQ(AtomicFile::Read(target), "new");
    // The explicit length keeps the zero byte and what follows it; without it the string would end
    // after "a".
    std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(AtomicFile::Write(target, binary));
    EXPECT_EQ(AtomicFile::Read(target), binary);
    ExpectOnlyTargetInFolder();
}

TEST_F(AtomicFileTest, ReadOfMissingFileOrFolderGivesNothing) {
    EXPECT_FALSE(AtomicFile::Read(temp / "missing").has_value());
    // A folder must give nothing as well, not an empty string.
    EXPECT_FALSE(AtomicFile::Read(temp.Path()).has_value());
}

TEST_F(AtomicFileTest, RefusedTargetsLeaveEverythingAsItWas) {
    // A folder standing where the file should go, and a file standing where a folder should go.
    std::filesystem::create_directories(temp / "data" / "folder" / "inside");
    // The last path ends in a separator, so its file name is empty.
    struct Case {
        std::filesystem::path path;
        const char* what;
    } cases[] = {
        {temp / "data" / "folder", "target is a folder"},
        {target / "child.txt", "parent is a file"},
        {temp / "data" / "", "no file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(AtomicFile::Write(c.path, "replacement", &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(AtomicFile::Read(target), "old content");
    EXPECT_TRUE(std::filesystem::is_directory(temp / "data" / "folder" / "inside"));
    EXPECT_EQ(storage_test::EntryCount(target.parent_path()), 2u); // the target and "folder", no temp file
}

// The disk "fills up" half-way through the write: the old file must survive whole and the temp file go.
TEST_F(AtomicFileTest, WriteThatFailsHalfWayKeepsOldContent) {
    // The size limit and the ignored signal apply to a whole process, so a child takes them and
    // the test runner stays unaffected.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // the over-limit write then fails with EFBIG instead of killing us
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        // One MiB against a limit of 4096 bytes makes the write fail after it has begun. The child
        // reports through its exit code and leaves by _exit, so that the fixture's teardown and
        // the remaining tests do not run a second time.
        bool written = AtomicFile::Write(target, std::string(1 << 20, 'x'), &error);
        ::_exit(written ? 1 : (error.find("cannot write") != std::string::npos ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code means something only if the child exited by itself and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write claimed success, 2: wrong error";
    EXPECT_EQ(AtomicFile::Read(target), "old content");
    ExpectOnlyTargetInFolder();
}

TEST_F(AtomicFileTest, UncommittedWriterLeavesTargetAlone) {
    {
        // The inner scope destroys this writer without a Commit, which must remove its temp file.
        AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("half of the new"));
        EXPECT_TRUE(std::filesystem::exists(writer.TempPath()));
        // The temp file sits beside its target, as a rename replaces a file in one step only
        // within one file system.
        EXPECT_EQ(writer.TempPath().parent_path(), target.parent_path());
    }
    EXPECT_EQ(AtomicFile::Read(target), "old content");
    ExpectOnlyTargetInFolder();

    AtomicFileWriter writer(target);
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write("streamed "));
    // Successive writes append to the same temp file.
    ASSERT_TRUE(writer.Write("in parts"));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(AtomicFile::Read(target), "streamed in parts");
    ExpectOnlyTargetInFolder();
}

TEST_F(AtomicFileTest, ReplaceMovesAWrittenFileOverTheTarget) {
    std::filesystem::path written = AtomicFile::TempPathFor(target);
    EXPECT_EQ(written.parent_path(), target.parent_path());
    // Two calls for one target must give different names, so that two writes under way do not
    // share a temp file.
    EXPECT_NE(written, AtomicFile::TempPathFor(target));
    ASSERT_TRUE(AtomicFile::Write(written, "made elsewhere"));
    ASSERT_TRUE(AtomicFile::Replace(written, target));
    EXPECT_EQ(AtomicFile::Read(target), "made elsewhere");
    // Replace moves the file and does not copy it, so the source name is gone.
    EXPECT_FALSE(std::filesystem::exists(written));

    std::string error;
    // A missing source must be noticed without harming the target.
    EXPECT_FALSE(AtomicFile::Replace(temp / "data" / "never-written", target, &error));
    EXPECT_EQ(AtomicFile::Read(target), "made elsewhere");
}
