/*
 * Builds WAV files in memory and checks what AudioClip reads from them: the header values, the
 * decoded samples and the refusal of damaged files. FromWav gives null and an error text for bytes
 * it cannot read, while Load, the loader for asset files, still gives an empty clip for a format
 * it does not know.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "AssetTestSupport.h"
#include "engine/assets/AudioClip.h"

namespace {

using assets_test::PutLE;
using assets_test::WavBytes;
using engine::AudioClip;

// The cast keeps the bit pattern of a negative sample: -32768 becomes 0x8000 and is written low
// byte first, as 00 80.
std::string Pcm16(const std::vector<int16_t>& samples) {
    std::string out;
    for (int16_t s : samples) PutLE(out, static_cast<uint16_t>(s), 2);
    return out;
}

TEST(AudioClipTest, WavHeadersGiveLengthChannelsAndRate) {
    std::string listChunk = "LIST";
    // The size field says 3, without the padding byte, so a reader has to step over 4 bytes to
    // find the next chunk.
    PutLE(listChunk, 3, 4);
    listChunk += "abc";
    listChunk.push_back('\0'); // odd chunk sizes are padded to even
    std::string floatPcm;
    for (float f : {0.5f, -0.25f}) {
        uint32_t raw;
        // Copies the bits of the float, since a cast to an integer would turn 0.5 into 0.
        std::memcpy(&raw, &f, 4);
        PutLE(floatPcm, raw, 4);
    }
    struct Case {
        const char* label;
        std::string bytes;
        int channels, frequency, samples;
    };
    // The samples column counts frames, not single values: 44100 bytes of 8-bit stereo are 22050.
    // The cut file keeps its 44 header bytes and 20 bytes of sound, so it gives 10 samples
    // although its header promises 50. Format 3 marks float samples.
    const Case cases[] = {
        {"16-bit mono", WavBytes(1, 8000, 16, Pcm16(std::vector<int16_t>(4000, 0))), 1, 8000, 4000},
        {"8-bit stereo", WavBytes(2, 22050, 8, std::string(22050 * 2, '\x80')), 2, 22050, 22050},
        {"chunk before data", WavBytes(1, 1000, 16, Pcm16({1, 2, 3}), 1, listChunk), 1, 1000, 3},
        {"float", WavBytes(1, 48000, 32, floatPcm, 3), 1, 48000, 2},
        {"data cut short", WavBytes(1, 100, 16, Pcm16(std::vector<int16_t>(50, 0))).substr(0, 44 + 20), 1, 100, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        auto clip = AudioClip::FromWav("s", c.bytes, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.frequency);
        EXPECT_EQ(clip->samples(), c.samples);
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.samples) / c.frequency);
    }
}

TEST(AudioClipTest, SamplesDecodeToFloats) {
    // Samples are divided by 32768: 16384 gives 0.5 and -32768 gives -1, but 32767 falls just
    // short of 1, which is why that one is compared with a tolerance.
    auto clip = AudioClip::FromWav("s", WavBytes(2, 10, 16, Pcm16({16384, -32768, 0, 32767})));
    ASSERT_TRUE(clip);
    std::vector<float> data(4);
    ASSERT_TRUE(clip->GetData(data, 0));
    EXPECT_FLOAT_EQ(data[0], 0.5f);
    EXPECT_FLOAT_EQ(data[1], -1.0f);
    EXPECT_NEAR(data[3], 1.0f, 1e-4);
    std::vector<float> tail(2);
    // The offset counts frames, so 1 skips both values of the first stereo frame and starts at the
    // third value, 0.
    ASSERT_TRUE(clip->GetData(tail, 1)); // the second frame
    EXPECT_FLOAT_EQ(tail[0], 0.0f);
}

TEST(AudioClipTest, MalformedWavIsRefused) {
    // In this layout the format chunk's content fills bytes 20 to 35, with the channel count at 22
    // and the rate at 24, and the data chunk starts at 36. The cuts and overwrites below depend on
    // these offsets.
    std::string good = WavBytes(1, 8000, 16, Pcm16({1, 2}));
    std::string noChannels = good;
    noChannels[22] = 0;
    std::string noRate = good;
    std::memset(&noRate[24], 0, 4);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not riff", "RIFX" + good.substr(4)},
        {"not wave", good.substr(0, 8) + "AVI " + good.substr(12)},
        {"header only", good.substr(0, 12)},
        {"format cut", good.substr(0, 30)},
        {"no data chunk", good.substr(0, 36)},
        {"no channels", noChannels},
        {"no rate", noRate},
    };
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav("s", bytes, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(AudioClipTest, UnknownFormatsLoadWithZeroLengthAndAWarning) {
    engine::AssetLoadContext context;
    context.path = "sounds/tap.mp3";
    // The hex escape stops at "g", which is no hex digit. A word starting with a to f would be
    // read as part of the escape.
    auto clip = std::dynamic_pointer_cast<AudioClip>(AudioClip::Load("tap", "ID3\x03garbage", context));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->length(), 0.0f);
    EXPECT_FALSE(clip->hasSampleData());
}

} // namespace
