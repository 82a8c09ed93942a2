/*
 * Samples a small texture through the sampler at chosen coordinates and compares the colour that
 * comes back. The parameterised test builds a fresh black and white texture for each table row,
 * sets its filter and wrap modes, and reads one point, so a new mode combination needs a new row
 * and no new code. The plain test covers a sampler without a texture, one whose texture has no
 * picture yet, and the scale and offset.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureSampler.h"

namespace {

using engine::FilterMode;
using engine::TextureWrapMode;

struct SampleCase {
    const char* name;
    FilterMode filter;
    TextureWrapMode wrap;
    float u;
    // With two texels across, the centres lie at u 0.25 and 0.75.
    float expectedGrey; // the texture is black then white, one row
};

class TextureSamplerTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(TextureSamplerTest, SamplesByFilterAndWrap) {
    const SampleCase& c = GetParam();
    auto t = std::make_shared<engine::Texture2D>(2, 1);
    t->SetPixels32({render_test::BLACK, render_test::WHITE});
    t->filterMode = c.filter;
    t->wrapMode = c.wrap;
    engine::TextureSampler s(t.get());
    engine::Color got = s.Sample(c.u, 0.5f);
    EXPECT_NEAR(got.r, c.expectedGrey, 1e-5f);
    EXPECT_FLOAT_EQ(got.a, 1.0f);
}

// Repeat takes u 1.25 to 0.25, the black texel, while Mirror folds it back to 0.75, the white one.
// Bilinear weighs the distance between centres: 0.375 * 2 - 0.5 = 0.25, a quarter of the way to
// white. At u 0 with Repeat the left neighbour is the white texel from the far end, which gives
// 0.5.
INSTANTIATE_TEST_SUITE_P(
    Modes, TextureSamplerTest,
    ::testing::Values(SampleCase{"PointLeft", FilterMode::Point, TextureWrapMode::Clamp, 0.25f, 0},
                      SampleCase{"PointRight", FilterMode::Point, TextureWrapMode::Clamp, 0.75f, 1},
                      SampleCase{"PointRepeatPastTheEnd", FilterMode::Point, TextureWrapMode::Repeat, 1.25f, 0},
                      SampleCase{"PointMirrorPastTheEnd", FilterMode::Point, TextureWrapMode::Mirror, 1.25f, 1},
                      SampleCase{"PointClampBelow", FilterMode::Point, TextureWrapMode::Clamp, -3.0f, 0},
                      SampleCase{"PointMirrorOnceBelow", FilterMode::Point, TextureWrapMode::MirrorOnce, -0.25f, 0},
                      SampleCase{"BilinearTexelCentre", FilterMode::Bilinear, TextureWrapMode::Clamp, 0.25f, 0},
                      SampleCase{"BilinearBetween", FilterMode::Bilinear, TextureWrapMode::Clamp, 0.5f, 0.5f},
                      SampleCase{"BilinearQuarter", FilterMode::Bilinear, TextureWrapMode::Clamp, 0.375f, 0.25f},
                      SampleCase{"BilinearClampEdge", FilterMode::Bilinear, TextureWrapMode::Clamp, 0.0f, 0},
                      SampleCase{"BilinearRepeatEdge", FilterMode::Bilinear, TextureWrapMode::Repeat, 0.0f, 0.5f}),
    [](const ::testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.name); });

TEST(TextureSamplerKinds, NoTextureIsWhiteAndAnEmptyOneIsClear) {
    engine::TextureSampler none;
    EXPECT_EQ(none.Sample(0.3f, 0.3f), engine::Color::white);
    // A null texture and a texture without pixels are different cases: the first samples white,
    // the second clear.
    engine::RenderTexture notCreated(4, 4);
    engine::TextureSampler empty(&notCreated);
    EXPECT_EQ(empty.Sample(0.5f, 0.5f), engine::Color::clear);
    // Scale and offset are the material's transform of the coordinates.
    auto t = render_test::FourColours();
    // The offset moves u from 0.25 to 0.75, so the lower right texel is read.
    engine::TextureSampler shifted(t.get(), engine::Vector2(1, 1), engine::Vector2(0.5f, 0));
    EXPECT_EQ(shifted.Sample(0.25f, 0.25f), engine::Color(0, 1, 0, 1));
}

} // namespace
