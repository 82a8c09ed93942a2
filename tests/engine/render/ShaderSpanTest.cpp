// A custom kernel with a span preparation: runs of affine, flat-coloured triangles go through it once per row,
// giving the pixels its per-pixel function gives; other triangles still go pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "RenderTestSupport.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/Blend.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/MaterialTextures.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderKernelRegistry.h"

using namespace render_test;
using engine::Color;
using engine::Color32;
using engine::GL;
using engine::RenderTexture;

namespace {

// Texel times vertex colour times "_Tint", over the target.
Color Mix(const engine::ShaderFragment& f) {
    // A draw without a material uses white, which leaves the product unchanged.
    Color tint = f.material ? f.material->GetColor("_Tint") : Color::white;
    return engine::Blend::SourceOver(f.texel * f.vertexColor * tint, f.destination);
}

// Tallies shared between the fixture and the registered kernel: preparations made and rows shaded.
struct Counts {
    int prepared = 0;
    int rows = 0;
};

// Works in two stages. The outer function runs once per draw and reads the tint and the main
// sampler; the function it returns shades one run of pixels. The sampler is a plain pointer into
// the draw's textures, so the returned function must not outlive them.
engine::ShaderSpanPrepare MixSpans(std::shared_ptr<Counts> counts) {
    return [counts](const engine::ShaderSpan& draw) -> engine::ShaderSpanFunction {
        ++counts->prepared;
        Color tint = draw.material ? draw.material->GetColor("_Tint") : Color::white;
        const engine::TextureSampler* main = draw.textures ? &draw.textures->main() : nullptr;
        return [counts, tint, main](const engine::ShaderSpan& s) {
            ++counts->rows;
            for (int i = 0; i < s.count; ++i) {
                // Computed from the start of the run for each pixel instead of adding the step
                // repeatedly, so rounding errors do not build up along the row.
                engine::Vector2 uv(s.uv.x + s.uvStep.x * i, s.uv.y + s.uvStep.y * i);
                Color texel = main ? main->Sample(uv) : Color::white;
                // The target pixel is read before it is overwritten, as the blend needs the old
                // colour.
                Color d = engine::TextureSampler::ToColor(s.pixels[i]);
                s.pixels[i] = engine::Rasterizer::ToColor32(engine::Blend::SourceOver(texel * s.vertexColor * tint, d));
            }
        };
    };
}

class ShaderSpanTest : public RenderTest {
protected:
    ShaderSpanTest() {
        // Both names share the same per-pixel function, and only the second has a preparation, so
        // a difference in output comes from the span path. The counts member is declared last but
        // is already initialised when this body runs.
        engine::ShaderKernelRegistry::Register("Test/PixelMix", Mix);
        engine::ShaderKernelRegistry::Register("Test/SpanMix", Mix, MixSpans(counts));
    }
    ~ShaderSpanTest() override {
        engine::ShaderKernelRegistry::Unregister("Test/PixelMix");
        engine::ShaderKernelRegistry::Unregister("Test/SpanMix");
    }
    std::shared_ptr<engine::Material> MaterialFor(const char* shader) const {
        auto m = std::make_shared<engine::Material>(std::make_shared<engine::Shader>(shader));
        // An alpha of 0.75 keeps the target's old colour in the result, so blending is compared
        // too.
        m->SetColor("_Tint", Color(1, 0.5f, 1, 0.75f));
        m->SetMainTexture(FourColours());
        return m;
    }
    // The same drawing through both kernels; every pixel must agree within one step.
    void ExpectSame(const std::function<void(RenderTexture&, engine::Material&)>& draw) {
        RenderTexture a(16, 16), b(16, 16);
        // Both targets start from the same colour, because the blended result depends on it.
        a.buffer().Fill(Color32(10, 200, 30, 255));
        b.buffer().Fill(Color32(10, 200, 30, 255));
        draw(a, *MaterialFor("Test/PixelMix"));
        draw(b, *MaterialFor("Test/SpanMix"));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_TRUE(Near(b.buffer().Get(x, y), a.buffer().Get(x, y))) << x << ", " << y;
    }
    // Draws a 12 x 12 quad centred on the target and turned by an angle in radians, with c0 on the
    // first two corners and c1 on the other two. Unturned it covers 2 to 14. At 0.4 the corners
    // reach 6 * (0.921 + 0.389), about 7.9 from the centre, still inside the 16 x 16 target.
    void Quad(RenderTexture& target, engine::Material& m, Color c0, Color c1, float turn) {
        RenderTexture::SetActive(&target);
        GL::PushMatrix();
        GL::LoadPixelMatrix();
        GL::SetPass(&m);
        GL::Begin(GL::QUADS);
        const float cx = 8, cy = 8, r = 6;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
            float x = corners[k][0] * r, y = corners[k][1] * r;
            // Colour and texture coordinate are set before the vertex, which takes the current
            // values.
            GL::Color(k < 2 ? c0 : c1);
            GL::TexCoord2(corners[k][0] * 0.5f + 0.5f, corners[k][1] * 0.5f + 0.5f);
            GL::Vertex3(cx + x * std::cos(turn) - y * std::sin(turn), cy + x * std::sin(turn) + y * std::cos(turn), 0);
        }
        GL::End();
        GL::PopMatrix();
        // The targets are locals of the caller, so none is left active after it returns.
        RenderTexture::SetActive(nullptr);
    }

    std::shared_ptr<Counts> counts = std::make_shared<Counts>();
};

TEST_F(ShaderSpanTest, FullTargetPassesGoByRowsOncePrepared) {
    ExpectSame([](RenderTexture& target, engine::Material& m) { engine::Graphics::Blit(nullptr, &target, &m); });
    // Only the span kernel counts, so the per-pixel draw adds nothing here.
    EXPECT_EQ(counts->prepared, 1);
    // Each row of each of the two triangles is one run.
    EXPECT_GE(counts->rows, 16);
    // At most 16 rows for each of two triangles; the lower bound is one run per row of the target.
    EXPECT_LE(counts->rows, 32);
}

TEST_F(ShaderSpanTest, TurnedQuadsGoByRowsAndShadedCornersPixelByPixel) {
    const Color white = Color::white, half(1, 1, 1, 0.5f);
    ExpectSame([&](RenderTexture& t, engine::Material& m) { Quad(t, m, half, half, 0.4f); });
    EXPECT_GT(counts->rows, 0);
    *counts = Counts{};
    // The counts were reset in place because the registered kernel holds the same object. With no
    // turn, the differing corner colours are what rules out spans.
    ExpectSame([&](RenderTexture& t, engine::Material& m) { Quad(t, m, white, half, 0.0f); });
    EXPECT_EQ(counts->rows, 0) << "colours that differ across the quad are shaded pixel by pixel";
}

TEST_F(ShaderSpanTest, APreparationThatAnswersNoneShadesPixelByPixel) {
    // Replaces the fixture's registration with a preparation that returns an empty function; the
    // picture must still match, and the fixture's destructor removes the name as before.
    engine::ShaderKernelRegistry::Register("Test/SpanMix", Mix, [](const engine::ShaderSpan&) { return engine::ShaderSpanFunction(); });
    ExpectSame([](RenderTexture& target, engine::Material& m) { engine::Graphics::Blit(nullptr, &target, &m); });
}

} // namespace
