/*
 * Checks textures from pixel access to encoding and decoding. Pictures are encoded to PNG or JPEG
 * in memory and loaded into another texture, which takes on their size; PNG must return the exact
 * pixels and JPEG close ones. Row 0 of a texture is the bottom row, while image files start at the
 * top, so the rows are flipped on the way. Failed loads and refused writes must leave the existing
 * pixels alone.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/Texture2D.h"

namespace {

using engine::Color32;
using engine::Texture2D;
using engine::TextureWrapMode;

bool SamePixels(const Texture2D& a, const Texture2D& b) {
    // Sizes are compared first because reads beyond the edge are answered by the wrap mode and
    // would not reveal a difference.
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            Color32 p = a.GetPixel32(x, y), q = b.GetPixel32(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) return false;
        }
    return true;
}

TEST(Texture2DTest, PngRoundTripKeepsEveryPixelAndTheBottomRowFirst) {
    auto source = assets_test::MakeGradient(5, 3);
    std::string png = source->EncodeToPNG();
    ASSERT_TRUE(engine::ImageCodec::IsPng(png));

    // The target starts at another size, so the load has to resize it as well as fill it.
    Texture2D decoded(1, 1);
    ASSERT_TRUE(decoded.LoadImage(png));
    EXPECT_TRUE(SamePixels(*source, decoded));

    // In the file the top row comes first: row 0 of the texture must be the file's last row.
    engine::DecodedImage raw;
    ASSERT_TRUE(engine::ImageCodec::DecodePng(png, raw));
    // Three rows of 5 pixels at 4 bytes each: the last row starts at byte 2 * 5 * 4 = 40.
    const uint8_t* lastFileRow = raw.rgba.data() + 2 * 5 * 4;
    Color32 bottomLeft = decoded.GetPixel32(0, 0);
    EXPECT_EQ(lastFileRow[0], bottomLeft.r);
    EXPECT_EQ(lastFileRow[1], bottomLeft.g);
    EXPECT_EQ(lastFileRow[3], bottomLeft.a);
}

TEST(Texture2DTest, JpegDecodesToItsSizeWithCloseColours) {
    Texture2D flat(16, 8);
    std::vector<engine::Color> fill(16 * 8, engine::Color(0.2f, 0.6f, 0.8f, 1.0f));
    flat.SetPixels(fill);
    std::string jpg = flat.EncodeToJPG(90);
    ASSERT_TRUE(engine::ImageCodec::IsJpeg(jpg));

    Texture2D decoded(0, 0);
    ASSERT_TRUE(decoded.LoadImage(jpg));
    EXPECT_EQ(decoded.width(), 16);
    EXPECT_EQ(decoded.height(), 8);
    Color32 p = decoded.GetPixel32(7, 3);
    // 0.2, 0.6 and 0.8 of 255 are 51, 153 and 204. JPEG is lossy, hence the tolerance of 6; it
    // stores no alpha, so that reads as opaque.
    EXPECT_NEAR(p.r, 51, 6);
    EXPECT_NEAR(p.g, 153, 6);
    EXPECT_NEAR(p.b, 204, 6);
    EXPECT_EQ(p.a, 255);
}

TEST(Texture2DTest, BadBytesFailCleanlyAndLeaveTheTextureAsItWas) {
    std::string png = assets_test::PngBytes(4, 4);
    std::string jpg = assets_test::MakeGradient(8, 8)->EncodeToJPG(80);
    std::string corruptPng = png;
    // A PNG's signature and header chunk take the first 33 bytes. Damage from byte 40 on leaves
    // the size readable, so the decoder has to notice it in what follows.
    for (std::size_t i = 40; i < corruptPng.size(); i += 3) corruptPng[i] = static_cast<char>(corruptPng[i] ^ 0x5a);
    // A PNG header announcing a picture far beyond the size limit.
    std::string hugePng = png;
    // Byte 16 is the highest byte of the big-endian width, which turns 4 into 0x7f000004.
    hugePng[16] = 0x7f;

    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"text", "not a picture at all"},
        {"png signature only", png.substr(0, 8)},
        {"png cut in half", png.substr(0, png.size() / 2)},
        {"png with damaged data", corruptPng},
        {"png too large", hugePng},
        {"jpeg signature only", jpg.substr(0, 3)},
        {"jpeg cut in half", jpg.substr(0, jpg.size() / 2)},
    };
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        // The size and the one red pixel are a known state, so a load that resizes or clears
        // before it fails would show.
        Texture2D t(2, 3);
        t.SetPixel(1, 1, engine::Color::red);
        std::string error;
        EXPECT_FALSE(t.LoadImage(bytes, false, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(t.width(), 2);
        EXPECT_EQ(t.height(), 3);
        EXPECT_EQ(t.GetPixel32(1, 1).r, 255);
    }
}

TEST(Texture2DTest, WrapModesDecideOutOfRangeReads) {
    Texture2D t(3, 1);
    // Reds of 10, 20 and 30 identify which column a read ended on.
    for (int x = 0; x < 3; ++x) t.SetPixel(x, 0, Color32(static_cast<uint8_t>(10 * (x + 1)), 0, 0, 255));
    struct Case {
        TextureWrapMode mode;
        int x;
        uint8_t red;
    };
    // Repeat turns x -1 into 2. Mirror reflects at the edges, so 3 reads column 2 and 5 reads
    // column 0. MirrorOnce reflects about zero once and then clamps: -2 reads column 1, while -9
    // becomes 8 and stops at column 2.
    const Case cases[] = {
        {TextureWrapMode::Clamp, -2, 10},  {TextureWrapMode::Clamp, 7, 30},      {TextureWrapMode::Repeat, 3, 10},
        {TextureWrapMode::Repeat, -1, 30}, {TextureWrapMode::Mirror, 3, 30},     {TextureWrapMode::Mirror, 5, 10},
        {TextureWrapMode::Mirror, -1, 10}, {TextureWrapMode::MirrorOnce, -2, 20}, {TextureWrapMode::MirrorOnce, -9, 30},
    };
    for (const auto& c : cases) {
        t.wrapMode = c.mode;
        EXPECT_EQ(t.GetPixel32(c.x, 0).r, c.red) << "mode " << static_cast<int>(c.mode) << " x " << c.x;
    }
}

TEST(Texture2DTest, PixelBlocksAndMismatchedCounts) {
    Texture2D t(4, 4);
    std::vector<engine::Color> block(2 * 3, engine::Color::green);
    // The block covers columns 1 to 2 and rows 1 to 3, so (2, 3) is its last pixel and (3, 3) lies
    // just outside.
    t.SetPixels(1, 1, 2, 3, block);
    EXPECT_EQ(t.GetPixel32(2, 3).g, 255);
    EXPECT_EQ(t.GetPixel32(3, 3).g, 0);
    EXPECT_EQ(t.GetPixels(1, 1, 2, 3).size(), 6u);

    test_support::LogCapture log;
    t.SetPixels(std::vector<engine::Color>(5, engine::Color::blue)); // 5 colours for 16 pixels
    EXPECT_TRUE(log.HasError("SetPixels"));
    // A list of the wrong length is refused as a whole; even the pixels it has colours for stay as
    // they were.
    EXPECT_EQ(t.GetPixel32(0, 0).b, 0);

    t.SetPixel(-1, 0, engine::Color::white); // ignored, no crash
    t.SetPixel(4, 4, engine::Color::white);
    // A negative size is refused, a valid one changes the pixel count, and a texture without
    // pixels encodes to an empty string.
    EXPECT_FALSE(t.Reinitialize(-1, 4));
    EXPECT_TRUE(t.Reinitialize(2, 2));
    EXPECT_EQ(t.GetPixels32().size(), 4u);
    EXPECT_EQ(Texture2D(0, 0).EncodeToPNG(), "");
}

} // namespace
