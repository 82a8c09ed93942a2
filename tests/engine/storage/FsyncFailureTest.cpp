// A write whose flush to disk fails must fail and leave the target as it was. The failure is injected by this
// test binary's own fsync, which stands in for the C library's one (it passes through unless told to fail).
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

#include "StorageTestSupport.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/AtomicFileWriter.h"

namespace {
std::atomic<bool> g_failFsync{false};
}

extern "C" int fsync(int fd) {
    if (g_failFsync.load()) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

using engine::AtomicFile;
using engine::AtomicFileWriter;
using storage_test::TempFolder;

class FsyncFailure : public ::testing::Test {
protected:
    void SetUp() override {
        target = temp / "data" / "save.json";
        ASSERT_TRUE(AtomicFile::Write(target, "old content"));
    }
    void TearDown() override { g_failFsync = false; }
    void ExpectTargetUntouched() {
        EXPECT_EQ(AtomicFile::Read(target).value_or(""), "old content");
        EXPECT_EQ(storage_test::EntryCount(target.parent_path()), 1u) << "a temp file was left behind";
    }
    TempFolder temp;
    std::filesystem::path target;
};

TEST_F(FsyncFailure, TheAtomicWriteFailsAndLeavesTheTargetUntouched) {
    g_failFsync = true;
    std::string error;
    EXPECT_FALSE(AtomicFile::Write(target, "new content", &error));
    EXPECT_NE(error.find("cannot flush"), std::string::npos) << error;
    ExpectTargetUntouched();

    AtomicFileWriter writer(target);
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write("streamed"));
    EXPECT_FALSE(writer.Commit(&error));
    ExpectTargetUntouched();
}

TEST_F(FsyncFailure, ReplacingWithAFileThatCannotBeFlushedFails) {
    const auto written = AtomicFile::TempPathFor(target);
    {
        g_failFsync = false;
        ASSERT_TRUE(AtomicFile::Write(temp / "other" / "ready.bin", "ready"));
        std::filesystem::copy_file(temp / "other" / "ready.bin", written);
    }
    g_failFsync = true;
    std::string error;
    EXPECT_FALSE(AtomicFile::Replace(written, target, &error));
    EXPECT_NE(error.find("cannot flush"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(written));
    ExpectTargetUntouched();
}

} // namespace
