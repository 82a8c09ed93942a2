// The painting shaders as kernels: what each one does to a target, and that their row-at-a-time form gives the
// pixels their per-pixel form gives, for full-target passes and for stamps at fractional positions.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/GL.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderKernelRegistry.h"
#include "tests/toolkit/paint/PaintTestSupport.h"

using namespace engine;
using painttest::Near;
using painttest::Solid;

namespace {

// Four different channels, none 0 or 1, so a shader that mixes up channels or drops the target
// shows. As bytes they are exactly 51, 102, 153 and 204.
const Color TARGET(0.2f, 0.4f, 0.6f, 0.8f);

using PaintShaderTest = painttest::PaintFixture;

// One shader run on solid inputs. With one colour per texture, filtering and position cannot
// change the result, so a single expected colour describes the whole target.
struct RoleCase {
    const char* name;
    const char* shader;
    Color texel;    // the main texture's one colour
    Color material; // "_Color" (or "_BrushColor" for the scratch pass)
    Color expected; // the target afterwards
};

class PaintShaderRoleTest : public painttest::PaintFixture, public ::testing::WithParamInterface<RoleCase> {};

TEST_P(PaintShaderRoleTest, EachShaderDoesItsPart) {
    const RoleCase& c = GetParam();
    auto material = std::make_shared<Material>(PaintShaders::Find(c.shader));
    // Find answers null for a name it does not know, so a wrong name stops here and not in the
    // draw.
    ASSERT_TRUE(material->shader);
    material->SetMainTexture(Solid(4, 4, c.texel));
    material->SetColor(c.material);
    // The same colour goes in under both names, so one row layout serves the shaders that read
    // either.
    material->SetColor("_BrushColor", c.material);
    // These layers are the same for all rows. The coverage alpha of 0.5 becomes the scratch row's
    // expected alpha, and the half-opaque red temp over white gives the canvas row's (1, 0.5, 0.5,
    // 1).
    material->SetTexture("_DrawTex", Solid(4, 4, Color(1, 1, 1, 0.5f)));
    material->SetTexture("_ScratchTex", Solid(4, 4, Color(0, 1, 0, 1)));
    material->SetTexture("_TempTex", Solid(4, 4, Color(1, 0, 0, 0.5f)));
    RenderTexture target(8, 8);
    target.buffer().Fill(Rasterizer::ToColor32(TARGET));
    // No source is passed: the picture is the main texture already set on the material.
    Graphics::Blit(nullptr, &target, material.get());
    EXPECT_TRUE(Near(target.GetPixel(3, 3), c.expected));
}

// For a stamp, colour mixes by the source alpha while alpha adds up: red at 0.5 over the target
// gives 0.5 + 0.2 * 0.5 = 0.6 in red and 0.5 + 0.8 * 0.5 = 0.9 in alpha. The row names become test
// names, so they must be unique and hold no spaces or slashes.
INSTANTIATE_TEST_SUITE_P(
    Kernels, PaintShaderRoleTest,
    ::testing::Values(
        // Over the target, tinted: half-opaque red over the target.
        RoleCase{"drawStampsTinted", PaintShaders::DRAW, Color(1, 1, 1, 0.5f), Color(1, 0, 0, 1), Color(0.6f, 0.2f, 0.3f, 0.9f)},
        RoleCase{"drawTextureStampsTinted", PaintShaders::DRAW_TEXTURE, Color(1, 1, 1, 0.5f), Color(1, 0, 0, 1),
                 Color(0.6f, 0.2f, 0.3f, 0.9f)},
        // Half the stamp's coverage takes half the target's alpha; its colour stays.
        RoleCase{"eraseRemovesUnderTheStamp", PaintShaders::ERASE, Color(1, 1, 1, 0.5f), Color(1, 1, 1, 1), Color(0.2f, 0.4f, 0.6f, 0.4f)},
        // Picture times brush colour, as opaque as the coverage.
        RoleCase{"scratchRevealsThePicture", PaintShaders::SCRATCH, Color::white, Color(0.5f, 0.5f, 1, 1), Color(0, 0.5f, 0, 0.5f)},
        // Half-opaque red temp over a white canvas, then over the target.
        RoleCase{"canvasShowsTempOverTheCanvas", PaintShaders::CANVAS, Color::white, Color::white, Color(1, 0.5f, 0.5f, 1)},
        RoleCase{"coverCopiesTinted", PaintShaders::COVER_TEXTURE, Color(0, 1, 1, 0.5f), Color(1, 0.5f, 1, 1), Color(0, 0.5f, 1, 0.5f)},
        RoleCase{"coverDestReplacesWithTheColour", PaintShaders::COVER_DEST, Color::white, Color(0, 1, 0, 0.25f),
                 Color(0, 1, 0, 0.25f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaintShaderTest, TheBakeReplacesTheTargetWithTheComposition) {
    auto bake = std::make_shared<Material>(PaintShaders::Find(PaintShaders::CANVAS));
    // Source factor one and destination factor zero make the pass a plain write. Mixed by its
    // alpha like a stamp, the half-opaque blue would come out near (0.1, 0.2, 0.8) instead.
    bake->SetFloat("_BlendSrc", 1);
    bake->SetFloat("_BlendDst", 0);
    bake->SetMainTexture(Solid(4, 4, Color(0, 0, 1, 0.5f)));
    // A fully transparent temp adds nothing, so the composition is the main texture alone, alpha
    // included.
    bake->SetTexture("_TempTex", Solid(4, 4, Color(1, 1, 1, 0)));
    RenderTexture target(8, 8);
    target.buffer().Fill(Rasterizer::ToColor32(TARGET));
    Graphics::Blit(nullptr, &target, bake.get());
    EXPECT_TRUE(Near(target.GetPixel(2, 2), Color(0, 0, 1, 0.5f))) << "nothing of the target shows through";
}

TEST_F(PaintShaderTest, TheShadersAreDeclaredOncePerRun) {
    auto first = PaintShaders::Find(PaintShaders::SCRATCH);
    ASSERT_TRUE(first);
    // The same pointer comes back from both lookups, so a repeated Find neither builds a second
    // shader nor replaces the registered one.
    EXPECT_EQ(PaintShaders::Find(PaintShaders::SCRATCH), first);
    EXPECT_EQ(Shader::Find(PaintShaders::SCRATCH), first);
    EXPECT_TRUE(first->FindProperty("_DrawTex") && first->FindProperty("_ScratchTex") && first->FindProperty("_BrushColor"));
    EXPECT_EQ(PaintShaders::Find("Paint/Unknown"), nullptr);
    // A declared shader needs a kernel under the same name to draw with, and the two registries
    // are separate.
    for (const char* name : {PaintShaders::DRAW, PaintShaders::ERASE, PaintShaders::SCRATCH, PaintShaders::CANVAS,
                             PaintShaders::COVER_TEXTURE, PaintShaders::DRAW_TEXTURE, PaintShaders::COVER_DEST})
        EXPECT_TRUE(ShaderKernelRegistry::Has(name)) << name;
}

// The kernels again under other names, pixel by pixel only: the reference for their row-at-a-time form.
class PaintShaderRowsTest : public painttest::PaintFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // The prefix keeps the copy from replacing the kernel it is compared with.
    static std::string Reference(const std::string& name) { return "Reference/" + name; }
    PaintShaderRowsTest() {
        const std::string name = GetParam();
        auto kernel = ShaderKernelRegistry::Find(name);
        // Taking the per-pixel function alone leaves the row form behind, which forces the
        // reference through the per-pixel path.
        auto function = kernel->function;
        ShaderKernelRegistry::Register(Reference(name), function);
        auto shader = std::make_shared<Shader>(Reference(name));
        // With the same properties, both shaders read the same inputs, and a difference can come
        // from the kernel path alone.
        shader->properties = PaintShaders::Find(name)->properties;
        Shader::Register(shader);
    }
    // The kernel registry outlives the test, so the reference entry is taken out again.
    ~PaintShaderRowsTest() override { ShaderKernelRegistry::Unregister(Reference(GetParam())); }

    // A gradient picture, so that every filter weight shows.
    static std::shared_ptr<Texture2D> Gradient(int w, int h) {
        // Red and green rise slowly while blue and alpha jump between neighbours: pixel (1, 0) has
        // blue 0.7 and alpha 0.25, pixel (2, 0) has 0.3 and 0.5. The remainders keep both within 0
        // to 1.
        auto t = std::make_shared<Texture2D>(w, h);
        std::vector<Color> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels.push_back(Color(float(x) / w, float(y) / h, float((x * 7 + y * 3) % 11) / 10, float((x + y) % 5) / 4));
        t->SetPixels(pixels);
        t->Apply();
        return t;
    }
    // Called once per target, so reference and real shader get equal but separate materials.
    std::shared_ptr<Material> MaterialFor(const std::string& shader) {
        auto m = std::make_shared<Material>(Shader::Find(shader));
        m->SetMainTexture(main);
        m->SetColor(Color(0.9f, 0.7f, 1, 0.8f));
        m->SetColor("_BrushColor", Color(0.5f, 1, 0.75f, 1));
        m->SetTexture("_DrawTex", layer);
        m->SetTexture("_ScratchTex", layer);
        m->SetTexture("_TempTex", layer);
        return m;
    }
    // Draws the same thing twice onto equal targets, first with the reference and then with the
    // real shader, and compares all pixels. The targets start as a gradient, so blending with the
    // wrong destination pixel shows; 23 * 10 = 230 still fits a byte.
    void ExpectSame(const std::function<void(RenderTexture&, Material&)>& draw) {
        RenderTexture a(24, 24), b(24, 24);
        for (RenderTexture* t : {&a, &b})
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x) t->buffer().Set(x, y, Color32(x * 10, y * 10, 90, 200));
        draw(a, *MaterialFor(Reference(GetParam())));
        draw(b, *MaterialFor(GetParam()));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                Color32 p = a.buffer().Get(x, y), q = b.buffer().Get(x, y);
                // Allows a rounding difference of one step per channel. The parameters are int, so
                // v + 1 does not wrap at 255.
                auto off = [](int u, int v) { return u > v + 1 || v > u + 1; };
                // Stops at the first differing pixel instead of reporting hundreds; the failure
                // leaves this helper, not the calling test.
                ASSERT_FALSE(off(p.r, q.r) || off(p.g, q.g) || off(p.b, q.b) || off(p.a, q.a)) << x << ", " << y;
            }
    }
    // The full-target pass stretches this 7 x 5 picture over 24 x 24, while the stamps draw it at
    // its own size.
    std::shared_ptr<Texture2D> main = Gradient(7, 5);
    std::shared_ptr<Texture2D> layer = Gradient(24, 24);
};

TEST_P(PaintShaderRowsTest, RowsGiveWhatPixelsGive) {
    // A full-target pass, layer to layer of one size.
    ExpectSame([](RenderTexture& t, Material& m) { Graphics::Blit(nullptr, &t, &m); });
    // Stamps at their own size at fractional positions, one inside, one across the corner, one on whole rows
    // (no blend between texel rows).
    for (Vector2 at : {Vector2(9.3f, 10.6f), Vector2(1.25f, 22.5f), Vector2(4.3f, 8.0f)}) {
        ExpectSame([&](RenderTexture& t, Material& m) {
            // The draw calls name no target, so it has to be active before them. It is a local of
            // ExpectSame, so it is deactivated before it goes away.
            RenderTexture::SetActive(&t);
            GL::PushMatrix();
            GL::LoadPixelMatrix();
            Graphics::DrawTexture(Rect(at.x, at.y, 7, 5), main.get(), &m);
            GL::PopMatrix();
            RenderTexture::SetActive(nullptr);
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, PaintShaderRowsTest,
                         ::testing::Values(PaintShaders::DRAW, PaintShaders::ERASE, PaintShaders::SCRATCH,
                                           PaintShaders::CANVAS, PaintShaders::COVER_TEXTURE, PaintShaders::DRAW_TEXTURE,
                                           PaintShaders::COVER_DEST),
                         [](const auto& info) {
                             std::string n = info.param;
                             // Test names may hold letters, digits and underscores, so
                             // Paint/Canvas would become Paint_Canvas. The cast is needed because
                             // isalnum is undefined for negative char values.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

} // namespace
