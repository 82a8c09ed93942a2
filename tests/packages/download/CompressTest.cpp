/*
 * Checks the naming rules for compressed files and the packing and unpacking itself, on real files
 * in a temporary folder. A round trip must give back the same bytes, and the header is read by
 * hand to fix the layout. A failed decode must leave an existing output untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/storage/AtomicFile.h"
#include "packages/download/Compress.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

TEST(CompressTest, Names) {
    EXPECT_TRUE(Compress::IsCompressFile("game/ui.7z"));
    // The ending may stand anywhere in the name, not just at its end.
    EXPECT_TRUE(Compress::IsCompressFile("a.7z.b"));
    EXPECT_FALSE(Compress::IsCompressFile("game/ui"));
    EXPECT_EQ(Compress::GetCompressFileName("game/ui"), "game/ui.7z");
    EXPECT_EQ(Compress::GetDefaultFileName("game/ui.7z"), "game/ui");
    EXPECT_EQ(Compress::GetDefaultFileName("a.7z.7z"), "a");
    // Taking ".7z" out of "a.7.7zz" joins "a.7" and "z" to a new "a.7z", which is not searched
    // again.
    EXPECT_EQ(Compress::GetDefaultFileName("a.7.7zz"), "a.7z"); // one pass, as a plain replace does
}

TEST(CompressTest, RoundTripThroughTheLzmaAloneLayout) {
    test_support::TempFolder dir("compress test");
    const fs::path plain = dir.Path() / "bundle";
    std::string bytes;
    for (int i = 0; i < 20000; ++i) bytes += static_cast<char>(i * 7 % 251);
    test_support::WriteFile(plain, bytes);
    ASSERT_TRUE(Compress::CompressFile(plain.string()));
    const std::string packed = *engine::AtomicFile::Read(plain.string() + ".7z");
    // The header alone takes 5 + 8 = 13 bytes, so a longer file has packed data behind it.
    ASSERT_GT(packed.size(), 13u);
    // 5 bytes of coder properties, then the size as 8 bytes little endian.
    std::uint64_t size = 0;
    // For 20000 bytes the first two size bytes are 0x20 and 0x4E: 32 + 78 * 256 = 20000.
    for (int i = 0; i < 8; ++i) size |= std::uint64_t(static_cast<unsigned char>(packed[5 + i])) << (8 * i);
    EXPECT_EQ(size, bytes.size());

    // With the plain file removed, the bytes compared below can only come from decoding.
    fs::remove(plain);
    ASSERT_TRUE(Compress::DecompressFile(plain.string() + ".7z"));
    EXPECT_EQ(engine::AtomicFile::Read(plain).value_or(""), bytes);
}

TEST(CompressTest, AFailedDecodeLeavesTheOutputAsItWas) {
    test_support::TempFolder dir("compress test");
    test_support::LogCapture log;
    const fs::path out = dir.Path() / "bundle";
    test_support::WriteFile(out, "previous");
    test_support::WriteFile(dir.Path() / "bundle.7z", std::string(64, 'x'));
    EXPECT_FALSE(Compress::DecompressFileLZMA((dir.Path() / "bundle.7z").string(), out.string()));
    EXPECT_EQ(engine::AtomicFile::Read(out).value_or(""), "previous");
    EXPECT_EQ(log.Errors().size(), 1u);
    int files = 0;
    // The two files are the old output and the broken archive.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path())) ++files;
    EXPECT_EQ(files, 2) << "no temporary file stays";
    EXPECT_FALSE(Compress::DecompressFileLZMA((dir.Path() / "missing.7z").string(), out.string()));
}

} // namespace
