/*
 * Checks the MD5 and CRC-32 code against fixed digests, against zlib, and against itself: in
 * pieces, in one call and from a file. The known vectors feed both algorithms, so one table row
 * ties an input to both results. Where no fixed digest exists, the one-shot call on the same bytes
 * is the reference for the piecewise and file forms.
 */
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Crc32.h"
#include "engine/storage/Md5.h"
#include "StorageTestSupport.h"

#include <cctype>
#include <gtest/gtest.h>
#include <zlib.h>

using engine::Crc32;
using engine::Md5;
using storage_test::TempFolder;

namespace {

struct Vector {
    std::string input;
    const char* md5;
    std::uint32_t crc;
};

const std::vector<Vector>& KnownVectors() {
    // Built on the first call and then shared, so the million-byte input is made once for both
    // test suites.
    static const std::vector<Vector> vectors = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", 0x00000000},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", 0x352441C2},
        {"123456789", "25f9e794323b453885f5181f1b624d0b", 0xCBF43926},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6", 0x414FA339},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21", 0xDC25BFBC},
    };
    return vectors;
}

std::string Upper(std::string text) {
    // The cast matters because toupper is undefined for negative values other than EOF, which a
    // signed char can hold.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

TEST(Md5Test, KnownVectorsInBothCases) {
    for (const Vector& v : KnownVectors()) {
        // Cut to 20 characters so that a failure does not print the million-byte input.
        SCOPED_TRACE(v.input.substr(0, 20));
        EXPECT_EQ(Md5::Hex(v.input, false), v.md5);
        EXPECT_EQ(Md5::Hex(v.input, true), Upper(v.md5));
        EXPECT_EQ(Md5::ToHex(Md5::Of(v.input), false), v.md5);
    }
}

TEST(Md5Test, IncrementalMatchesOneShotAndStartsOverAfterFinal) {
    const std::string data = storage_test::PseudoRandomBytes(300000);
    // The loop's steps run 1, 4, 13, 40, 121, 364, then 1092 % 997 + 1 = 96. The position advances
    // before the step changes, so the pieces join without gaps, and substr shortens the last one.
    Md5 hasher;
    // Uneven pieces cross the 64-byte block boundaries at every offset.
    for (std::size_t at = 0, step = 1; at < data.size(); at += step, step = step * 3 % 997 + 1)
        hasher.Update(std::string_view(data).substr(at, step));
    EXPECT_EQ(hasher.Final(), Md5::Of(data));
    // The same object is used again without a reset call: Final must have put it back to its start
    // state.
    hasher.Update("abc");
    EXPECT_EQ(Md5::ToHex(hasher.Final(), false), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5Test, FileDigestEqualsMemoryDigest) {
    TempFolder temp;
    // Larger than the read buffer, and not a multiple of it.
    const std::string data = storage_test::PseudoRandomBytes(3 * 256 * 1024 + 77);
    ASSERT_TRUE(engine::AtomicFile::Write(temp / "blob.bin", data));
    auto digest = Md5::OfFile(temp / "blob.bin");
    ASSERT_TRUE(digest.has_value());
    EXPECT_EQ(*digest, Md5::Of(data));

    ASSERT_TRUE(engine::AtomicFile::Write(temp / "empty.bin", ""));
    EXPECT_EQ(Md5::ToHex(*Md5::OfFile(temp / "empty.bin"), false), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5Test, MissingFileOrFolderGivesNothing) {
    TempFolder temp;
    EXPECT_FALSE(Md5::OfFile(temp / "missing.bin").has_value());
    EXPECT_FALSE(Md5::OfFile(temp.Path()).has_value());
}

TEST(Crc32Test, KnownVectors) {
    for (const Vector& v : KnownVectors()) {
        SCOPED_TRACE(v.input.substr(0, 20));
        EXPECT_EQ(Crc32::Of(v.input), v.crc);
    }
}

// The folding path takes over from 128 bytes on; every length and misalignment around its block sizes,
// and continuations from a running value, must agree with zlib.
TEST(Crc32Test, AgreesWithZlibAcrossLengthsOffsetsAndContinuations) {
    const std::string data = storage_test::PseudoRandomBytes(70000, 99);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    for (std::size_t offset : {0, 1, 3, 8, 15}) {
        for (std::size_t size = 0; size < 600; ++size) {
            ASSERT_EQ(Crc32::Of(bytes + offset, size), crc32_z(0, bytes + offset, size))
                << "offset " << offset << " size " << size;
        }
    }
    // 15 + 69985 is exactly the 70000 bytes of data, so the last case ends at the buffer's end.
    for (std::size_t size : {4095, 4096, 65536, 69985}) {
        std::uint32_t seed = 0xDEADBEEF;
        ASSERT_EQ(Crc32::Of(bytes + 15, size, seed), crc32_z(seed, bytes + 15, size)) << size;
    }
    // Starting from 0, the value of one piece seeds the next, in steps of 1, 8, 57, 400, 2801 and
    // so on.
    std::uint32_t running = 0;
    for (std::size_t at = 0, step = 1; at < data.size(); at += step, step = step * 7 % 5003 + 1)
        running = Crc32::Of(std::string_view(data).substr(at, step), running);
    EXPECT_EQ(running, Crc32::Of(data));
}

TEST(Crc32Test, FileCrcEqualsMemoryCrc) {
    TempFolder temp;
    const std::string data = storage_test::PseudoRandomBytes(600000);
    ASSERT_TRUE(engine::AtomicFile::Write(temp / "blob.bin", data));
    auto crc = Crc32::OfFile(temp / "blob.bin");
    ASSERT_TRUE(crc.has_value());
    EXPECT_EQ(*crc, Crc32::Of(data));
    EXPECT_FALSE(Crc32::OfFile(temp / "missing.bin").has_value());
}
