/*
 * Tests in-memory and file compression to the LZMA-alone format: a 13-byte header (properties
 * byte, 4-byte dictionary size, 8-byte uncompressed size) followed by the coded data. Good streams
 * come from the code itself, from liblzma's raw encoder and from a stored xz sample, and must
 * decode to the original bytes. Bad ones are made by cutting a good stream or patching its header,
 * and must give an error and no output. The file tests add that a failed run leaves the target as
 * it was.
 */
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Base64.h"
#include "engine/storage/LzmaAlone.h"
#include "StorageTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <lzma.h>

using engine::AtomicFile;
using engine::LzmaAlone;
using storage_test::TempFolder;

namespace {

// Uses EXPECT because a fatal ASSERT cannot return from a function with a result; after a failure
// the caller still gets whatever is in out.
std::string Compressed(const std::string& data) {
    std::string out, error;
    EXPECT_TRUE(LzmaAlone::Compress(data, out, &error)) << error;
    return out;
}

// Reads bytes 5 to 12, lowest first: 2C 01 followed by six zeros gives 0x12C = 300. The stream
// must hold at least 13 bytes. Without the unsigned char cast, a byte above 0x7F could be
// sign-extended and set the higher bits too.
std::uint64_t DeclaredSize(const std::string& stream) {
    std::uint64_t size = 0;
    for (int i = 0; i < 8; ++i) size |= std::uint64_t{static_cast<unsigned char>(stream[5 + i])} << (8 * i);
    return size;
}

void SetDeclaredSize(std::string& stream, std::uint64_t size) {
    for (int i = 0; i < 8; ++i) stream[5 + i] = static_cast<char>(size >> (8 * i));
}

// The layout other encoders produce when they know the size: no end marker after the data.
std::string CompressedWithoutEndMarker(const std::string& data) {
    lzma_options_lzma options{};
    lzma_lzma_preset(&options, 6);
    // Set before the encoder is created and written to the header below, since the decoder needs
    // the same dictionary size; 1 << 20 is stored as 00 00 10 00.
    options.dict_size = 1 << 20;
    // With LZMA1EXT the end marker is written only if ext_flags asks for it, and options{} left
    // that field at zero.
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_raw_encoder(&stream, filters), LZMA_OK);
    std::string out(13, '\0');
    // (pb 2 * 5 + lp 0) * 9 + lc 3 = 93 = 0x5D, the literal and position settings that preset 6
    // uses.
    out[0] = 0x5D;
    for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<char>(options.dict_size >> (8 * i));
    SetDeclaredSize(out, data.size());
    // One lzma_code call must finish the job, so the buffer has 1024 bytes to spare for data that
    // does not shrink.
    std::string body(data.size() + 1024, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(data.data());
    stream.avail_in = data.size();
    stream.next_out = reinterpret_cast<uint8_t*>(body.data());
    stream.avail_out = body.size();
    EXPECT_EQ(lzma_code(&stream, LZMA_FINISH), LZMA_STREAM_END);
    body.resize(stream.total_out);
    lzma_end(&stream);
    return out + body;
}

} // namespace

TEST(LzmaAloneTest, RoundTripsWithTheHeaderTheAppExpects) {
    const std::string cases[] = {"", "a", "hello hello hello hello", storage_test::PseudoRandomBytes(1 << 20)};
    for (const std::string& data : cases) {
        SCOPED_TRACE(data.size());
        std::string stream = Compressed(data);
        ASSERT_GE(stream.size(), LzmaAlone::HEADER_SIZE);
        // The length is given because the literal contains zero bytes, at the first of which a
        // plain C string would end.
        EXPECT_EQ(stream.substr(0, 5), std::string("\x5D\x00\x00\x40\x00", 5)); // properties, 4 MiB dictionary
        EXPECT_EQ(DeclaredSize(stream), data.size());
        std::string back, error;
        ASSERT_TRUE(LzmaAlone::Decompress(stream, back, &error)) << error;
        EXPECT_EQ(back, data);
    }
    std::string data = storage_test::PseudoRandomBytes(1 << 20);
    EXPECT_LT(Compressed(data).size(), data.size() * 9 / 10); // it does compress
}

TEST(LzmaAloneTest, PresetsAndDictionarySizes) {
    const std::string data = storage_test::PseudoRandomBytes(100000);
    // A dictionary of 0 leaves the size to the preset (256 KiB for 0, 8 MiB for 6). A given size
    // wins over the preset, and 100 is raised to the minimum of 4096.
    struct Case {
        int preset;
        std::uint32_t dictionary;
        std::uint32_t expectedDictionary;
    } cases[] = {{0, 0, 256 << 10}, {6, 0, 8 << 20}, {9, 1 << 16, 1 << 16}, {1, 100, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        std::string stream, back, error;
        ASSERT_TRUE(LzmaAlone::Compress(data, stream, &error, c.preset, c.dictionary)) << error;
        auto header = LzmaAlone::ReadHeader(stream);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->dictionarySize, c.expectedDictionary);
        ASSERT_TRUE(LzmaAlone::Decompress(stream, back, &error)) << error;
        EXPECT_EQ(back, data);
    }
    std::string out, error;
    EXPECT_FALSE(LzmaAlone::Compress(data, out, &error, 10));
    EXPECT_FALSE(error.empty());
}

TEST(LzmaAloneTest, DecodesTheStandardToolsOutput) {
    // Made by `xz --format=lzma`: unknown size (all 0xFF) and an end marker.
    auto stream = AtomicFile::Read(storage_test::FixturePath("sample.txt.lzma"));
    auto expected = AtomicFile::Read(storage_test::FixturePath("sample.txt"));
    ASSERT_TRUE(stream && expected);
    ASSERT_EQ(DeclaredSize(*stream), LzmaAlone::UNKNOWN_SIZE);
    std::string back, error;
    ASSERT_TRUE(LzmaAlone::Decompress(*stream, back, &error)) << error;
    EXPECT_EQ(back, *expected);

    std::string cut, cutError;
    // With no declared size only the end marker shows that the data is complete, so losing a
    // single byte must be an error even if the text was decoded in full.
    EXPECT_FALSE(LzmaAlone::Decompress(std::string_view(*stream).substr(0, stream->size() - 1), cut, &cutError));
    EXPECT_FALSE(cutError.empty());
}

TEST(LzmaAloneTest, DecodesSizedStreamsWithoutEndMarker) {
    const std::string data = storage_test::PseudoRandomBytes(200000, 7);
    std::string back, error;
    ASSERT_TRUE(LzmaAlone::Decompress(CompressedWithoutEndMarker(data), back, &error)) << error;
    EXPECT_EQ(back, data);
}

TEST(LzmaAloneTest, StandardToolDecodesOurOutput) {
    if (std::system("command -v xz >/dev/null 2>&1") != 0) GTEST_SKIP() << "xz not installed";
    TempFolder temp;
    const std::string data = storage_test::PseudoRandomBytes(300000, 3);
    ASSERT_TRUE(AtomicFile::Write(temp / "data.lzma", Compressed(data)));
    std::string command = "xz --format=lzma -dc '" + (temp / "data.lzma").string() + "' > '" +
                          (temp / "data").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(AtomicFile::Read(temp / "data"), data);
}

TEST(LzmaAloneTest, TruncatedOrDamagedInputIsRefused) {
    const std::string data = storage_test::PseudoRandomBytes(50000, 5);
    const std::string good = Compressed(data);
    struct Case {
        const char* what;
        std::string stream;
    };
    std::vector<Case> cases = {
        {"empty", ""},
        {"short header", good.substr(0, 5)},
        {"header only", good.substr(0, LzmaAlone::HEADER_SIZE)},
        {"half the stream", good.substr(0, good.size() / 2)},
    };
    std::string badProperties = good;
    // 0xE1 is 225, one past the highest valid value: (4 * 5 + 4) * 9 + 8 = 224.
    badProperties[0] = static_cast<char>(0xE1);
    cases.push_back({"properties byte out of range", badProperties});
    std::string wideLiterals = good;
    wideLiterals[0] = static_cast<char>(8 + 9 * 1); // lc 8, lp 1: beyond what the decoder supports
    cases.push_back({"lc + lp too large", wideLiterals});
    std::string badStart = good;
    badStart[LzmaAlone::HEADER_SIZE] = 0x7F; // the range coder's first byte is always zero
    cases.push_back({"corrupt stream start", badStart});
    std::string longer = good;
    SetDeclaredSize(longer, data.size() + 100);
    cases.push_back({"declares more than it holds", longer});
    std::string huge = good;
    // 5 GiB needs more than 32 bits, so this also exercises the upper half of the size field.
    SetDeclaredSize(huge, std::uint64_t{5} << 30);
    cases.push_back({"absurd declared size", huge});
    std::string hugeDictionary = good;
    // With the size unknown, the refusal has to come from the dictionary field, here 4 GiB less
    // one byte.
    SetDeclaredSize(hugeDictionary, LzmaAlone::UNKNOWN_SIZE);
    for (int i = 1; i <= 4; ++i) hugeDictionary[i] = static_cast<char>(0xFF);
    cases.push_back({"absurd dictionary with unknown size", hugeDictionary});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts non-empty to show that a failed call clears the output.
        std::string out = "stale", error;
        EXPECT_FALSE(LzmaAlone::Decompress(c.stream, out, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(out.empty());
    }
}

TEST(LzmaAloneTest, ADeclaredSizeBeyondWhatTheStreamCanHoldIsRefusedUpFront) {
    // 17 bytes declaring about 3.6 GiB, with a dictionary as large: nothing that size may be reserved.
    const std::string tiny = *engine::Base64::Decode("AAADXe4AAADpAAAAAACN6VY=");
    std::string zeros(std::size_t{16} << 20, '\0');
    std::string packedZeros = Compressed(zeros); // the most compressible data there is
    std::string claimsMore = packedZeros;
    // One byte above the bound: coded bytes after the header, times MAX_EXPANSION, plus 1.
    SetDeclaredSize(claimsMore, (packedZeros.size() - LzmaAlone::HEADER_SIZE) * LzmaAlone::MAX_EXPANSION + 1);
    for (const std::string* stream : std::vector<const std::string*>{&tiny, &claimsMore}) {
        std::string out, error;
        EXPECT_FALSE(LzmaAlone::Decompress(*stream, out, &error));
        EXPECT_NE(error.find("can hold"), std::string::npos) << error;
        // Given the stream's total length, ReadHeader applies the same bound, so a caller can
        // refuse before decoding.
        EXPECT_FALSE(LzmaAlone::ReadHeader(*stream, &error, stream->size()).has_value());
    }
    storage_test::TempFolder temp;
    ASSERT_TRUE(AtomicFile::Write(temp / "tiny.lzma", tiny));
    std::string error;
    EXPECT_FALSE(LzmaAlone::DecompressFile(temp / "tiny.lzma", temp / "out", &error));
    EXPECT_NE(error.find("can hold"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(temp / "out"));
    // The bound leaves room for real data.
    std::string back;
    ASSERT_TRUE(LzmaAlone::Decompress(packedZeros, back, &error)) << error;
    EXPECT_EQ(back, zeros);
}

TEST(LzmaAloneTest, FileVariantsStreamAndReplaceAtomically) {
    TempFolder temp;
    const std::string data = storage_test::PseudoRandomBytes(600000, 11);
    ASSERT_TRUE(AtomicFile::Write(temp / "bundle", data));
    std::string error;
    // The out folder does not exist yet; CompressFile has to create it.
    ASSERT_TRUE(LzmaAlone::CompressFile(temp / "bundle", temp / "out" / "bundle.7z", &error)) << error;
    auto stream = AtomicFile::Read(temp / "out" / "bundle.7z");
    ASSERT_TRUE(stream.has_value());
    std::string inMemory;
    ASSERT_TRUE(LzmaAlone::Decompress(*stream, inMemory));
    EXPECT_EQ(inMemory, data);

    ASSERT_TRUE(LzmaAlone::DecompressFile(temp / "out" / "bundle.7z", temp / "back", &error)) << error;
    EXPECT_EQ(AtomicFile::Read(temp / "back"), data);

    // A damaged download must not clobber the bundle already in place.
    ASSERT_TRUE(AtomicFile::Write(temp / "out" / "cut.7z", stream->substr(0, stream->size() / 3)));
    EXPECT_FALSE(LzmaAlone::DecompressFile(temp / "out" / "cut.7z", temp / "back", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(AtomicFile::Read(temp / "back"), data);
    EXPECT_EQ(storage_test::EntryCount(temp.Path()), 3u); // bundle, out, back: no temp file left

    EXPECT_FALSE(LzmaAlone::DecompressFile(temp / "missing.7z", temp / "x", &error));
    EXPECT_FALSE(std::filesystem::exists(temp / "x"));
}
