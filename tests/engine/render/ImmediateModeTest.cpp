/*
 * The drawing tests draw into small render textures, or the screen frame, and check the resulting
 * pixels one by one. Drawing goes through state shared by static calls (the active target, the
 * matrices, the current colour and the current pass), so a test sets the target first, then
 * matrix, pass and colour, and then sends vertices between Begin and End. Results are read
 * straight from the target's buffer or, in the first test, copied out through ReadBack. Pixel rows
 * count from the bottom. The fixture's destructor clears the active target and the kernel registry
 * for the next test.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTextureReader.h"
#include "engine/render/ShaderKernelRegistry.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::GL;
using engine::Graphics;
using engine::RenderTexture;
using namespace render_test;

class ImmediateModeTest : public RenderTest {
protected:
    // Several tests end with their own target still active, and a failed ASSERT can leave a test
    // early. This body runs before the destructor of RenderTest, so the base is torn down with no
    // target active and no test kernels registered.
    ~ImmediateModeTest() override {
        RenderTexture::SetActive(nullptr);
        engine::ShaderKernelRegistry::Reset();
    }

    std::shared_ptr<engine::Material> Textured(const char* shader, std::shared_ptr<engine::Texture> texture) {
        auto m = std::make_shared<engine::Material>(engine::Shader::Find(shader));
        m->SetMainTexture(std::move(texture));
        return m;
    }

    // ReadPixels reads from the active target, so rt is made active for the read and the previous
    // target is put back afterwards. The texture has the target's size and is filled from (0, 0),
    // which keeps pixel (x, y) the same in both.
    static std::shared_ptr<engine::Texture2D> ReadBack(RenderTexture& rt) {
        auto out = std::make_shared<engine::Texture2D>(rt.width(), rt.height());
        RenderTexture* previous = RenderTexture::active();
        RenderTexture::SetActive(&rt);
        engine::RenderTextureReader::ReadPixels(*out, engine::Rect(0, 0, rt.width(), rt.height()), 0, 0);
        out->Apply();
        RenderTexture::SetActive(previous);
        return out;
    }
};

TEST_F(ImmediateModeTest, OrthoQuadIntoRenderTextureReadsBackTexelForTexel) {
    auto target = std::make_shared<RenderTexture>(8, 8);
    auto material = Textured("Unlit/Texture", FourColours());
    RenderTexture::SetActive(target.get());
    GL::Clear(true, true, Color::clear);
    GL::PushMatrix();
    // Maps 0..1 onto the whole target: 0.25 * 8 = 2 and 0.75 * 8 = 6, so the quad's edges fall
    // between pixels.
    GL::LoadOrtho();
    ASSERT_TRUE(GL::SetPass(material.get(), 0));
    GL::Begin(GL::QUADS);
    // Each coordinate comes before its vertex, which takes the one current at that moment. Across
    // the 4 pixel wide quad the centre of pixel 3 has u = (3.5 - 2) / 4 = 0.375, the left texel,
    // and that of pixel 4 has u = 0.625, the right one.
    GL::TexCoord2(0, 0);
    GL::Vertex3(0.25f, 0.25f, 0);
    GL::TexCoord2(1, 0);
    GL::Vertex3(0.75f, 0.25f, 0);
    GL::TexCoord2(1, 1);
    GL::Vertex3(0.75f, 0.75f, 0);
    GL::TexCoord2(0, 1);
    GL::Vertex3(0.25f, 0.75f, 0);
    GL::End();
    GL::PopMatrix();
    // With no target active here, ReadBack has to make the target active itself.
    RenderTexture::SetActive(nullptr);

    auto picture = ReadBack(*target);
    // The quad covers pixels 2..5; each texel two pixels square.
    EXPECT_EQ(picture->GetPixel32(2, 2), RED);
    EXPECT_EQ(picture->GetPixel32(3, 3), RED);
    EXPECT_EQ(picture->GetPixel32(4, 3), GREEN);
    EXPECT_EQ(picture->GetPixel32(3, 4), BLUE);
    EXPECT_EQ(picture->GetPixel32(5, 5), WHITE);
    EXPECT_EQ(picture->GetPixel32(1, 1), CLEAR);
    EXPECT_EQ(picture->GetPixel32(6, 6), CLEAR);
    // The screen was not touched.
    EXPECT_EQ(ScreenPixel(3, 3), BLACK);
}

TEST_F(ImmediateModeTest, PrimitivesAndMatrixStack) {
    auto target = std::make_shared<RenderTexture>(10, 10);
    RenderTexture::SetActive(target.get());
    // One unit is one pixel from here on, so (10, 0) below is the bottom right corner of the
    // target.
    GL::LoadPixelMatrix();
    engine::Matrix4x4 pixels = GL::projection();
    GL::PushMatrix();
    GL::LoadOrtho();
    GL::PopMatrix();
    // LoadOrtho replaced the projection between push and pop, so the stack has to save the
    // projection too.
    EXPECT_EQ(GL::projection(), pixels);
    GL::PopMatrix(); // unbalanced: an error, nothing changes
    EXPECT_EQ(GL::projection(), pixels);

    GL::Color(Color(0, 0, 1, 1));
    // A centre is inside while x + y < 10: pixel (7, 1) gives 7.5 + 1.5 = 9, pixel (8, 3) gives
    // 12.
    GL::Begin(GL::TRIANGLES); // lower-left half of the texture
    GL::Vertex3(0, 0, 0);
    GL::Vertex3(10, 0, 0);
    GL::Vertex3(0, 10, 0);
    GL::End();
    GL::Color(Color(1, 0, 0, 1));
    // y = 8.5 is the centre of row 8. Rows 7 and 9 are checked at x = 4, where the triangle does
    // not reach either.
    GL::Begin(GL::LINES); // one pixel wide along row 8
    GL::Vertex3(0, 8.5f, 0);
    GL::Vertex3(10, 8.5f, 0);
    GL::End();
    // Moves what follows 8 pixels right, so the strip's 0..2 lands on columns 8 and 9.
    GL::MultMatrix(engine::Matrix4x4::Translate(engine::Vector3(8, 0, 0)));
    GL::Color(Color(0, 1, 0, 1));
    // Four vertices make two triangles sharing the edge x + y = 2. The two green pixels checked,
    // (8, 1) and (9, 0), have their centres exactly on that edge, so a gap between the triangles
    // would show.
    GL::Begin(GL::TRIANGLE_STRIP);
    GL::Vertex3(0, 0, 0);
    GL::Vertex3(0, 2, 0);
    GL::Vertex3(2, 0, 0);
    GL::Vertex3(2, 2, 0);
    GL::End();

    const engine::PixelBuffer& p = target->buffer();
    EXPECT_EQ(p.Get(1, 1), BLUE);
    EXPECT_EQ(p.Get(7, 1), BLUE);
    EXPECT_EQ(p.Get(8, 3), CLEAR); // above the diagonal
    EXPECT_EQ(p.Get(8, 1), GREEN);
    EXPECT_EQ(p.Get(9, 0), GREEN);
    EXPECT_EQ(p.Get(4, 8), RED);
    EXPECT_EQ(p.Get(4, 9), CLEAR);
    EXPECT_EQ(p.Get(4, 7), CLEAR);
}

TEST_F(ImmediateModeTest, TranslucentQuadCoversEachPixelOnceAcrossItsDiagonal) {
    auto target = std::make_shared<RenderTexture>(32, 32);
    RenderTexture::SetActive(target.get());
    // Over opaque black, half-transparent white gives 128 when a pixel is drawn once and about 191
    // when it is drawn twice, so red alone tells how often a pixel was covered.
    GL::Clear(false, true, Color(0, 0, 0, 1));
    GL::LoadPixelMatrix();
    // Turned by 30 degrees about the target's centre so that the shared diagonal crosses pixel centres at odd
    // places; corners at whole and half pixels so that some centres lie exactly on it.
    GL::MultMatrix(engine::Matrix4x4::TRS(engine::Vector3(16, 16, 0), engine::Quaternion::Euler(0, 0, 30),
                                          engine::Vector3::one));
    GL::Color(Color(1, 1, 1, 0.5f));
    GL::Begin(GL::QUADS);
    GL::Vertex3(-10, -10, 0);
    GL::Vertex3(-10, 10, 0);
    GL::Vertex3(10, 10, 0);
    GL::Vertex3(10, -10, 0);
    GL::End();
    // Drops the rotation but keeps the pixel projection; the half-transparent white stays current
    // as well. The small square does not touch the turned one, so no pixel is rightly covered
    // twice.
    GL::LoadIdentity();
    GL::Begin(GL::TRIANGLES); // an axis-aligned square whose diagonal runs through pixel centres
    GL::Vertex3(1, 1, 0);
    GL::Vertex3(1, 7, 0);
    GL::Vertex3(7, 7, 0);
    GL::Vertex3(1, 1, 0);
    GL::Vertex3(7, 7, 0);
    GL::Vertex3(7, 1, 0);
    GL::End();
    int covered = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            Color32 c = target->buffer().Get(x, y);
            // A gap along a diagonal is not caught here, since 0 is allowed; the two pixels
            // checked below and the total count cover that.
            ASSERT_TRUE(c.r == 0 || c.r == 128) << "pixel " << x << "," << y << " is " << c;
            covered += c.r == 128;
        }
    EXPECT_EQ(target->buffer().Get(16, 16).r, 128);
    EXPECT_EQ(target->buffer().Get(3, 3).r, 128); // centre (3.5, 3.5) on the second square's diagonal
    // 20 x 20 for the turned square and 6 x 6 for the straight one.
    EXPECT_NEAR(covered, 400 + 36, 12);           // the areas, give or take the turned square's edge pixels
}

TEST_F(ImmediateModeTest, DrawTextureInATopLeftPixelMatrixShowsThePictureUpright) {
    auto target = std::make_shared<RenderTexture>(8, 8);
    RenderTexture::SetActive(target.get());
    GL::PushMatrix();
    // Bottom is 8 and top is 0, so y runs downwards: the rectangle with y 0..4 fills rows 4..7 of
    // the buffer.
    GL::LoadPixelMatrix(0, 8, 8, 0);
    // The texture is a temporary that lives only to the end of this statement, so the draw must be
    // finished with it on return.
    Graphics::DrawTexture(engine::Rect(0, 0, 8, 4), FourColours().get());
    GL::PopMatrix();
    const engine::PixelBuffer& p = target->buffer();
    EXPECT_EQ(p.Get(0, 7), BLUE);  // top left of the target: the texture's top left
    EXPECT_EQ(p.Get(7, 7), WHITE);
    EXPECT_EQ(p.Get(0, 4), RED);
    EXPECT_EQ(p.Get(7, 4), GREEN);
    EXPECT_EQ(p.Get(0, 3), CLEAR);
}

TEST_F(ImmediateModeTest, BlitCopiesOrRunsTheMaterialsKernel) {
    auto source = FourColours();
    auto dest = std::make_shared<RenderTexture>(4, 4);
    // Two texels stretched over four pixels: each fills a 2 x 2 block.
    Graphics::Blit(source.get(), dest.get());
    EXPECT_EQ(dest->buffer().Get(0, 0), RED);
    EXPECT_EQ(dest->buffer().Get(3, 0), GREEN);
    EXPECT_EQ(dest->buffer().Get(0, 3), BLUE);
    EXPECT_EQ(dest->buffer().Get(3, 3), WHITE);

    // A translucent source replaces, not blends, without a material.
    Graphics::Blit(Solid(1, 1, Color32(0, 0, 0, 0)).get(), dest.get());
    EXPECT_EQ(dest->buffer().Get(3, 3), CLEAR);

    // A kernel sees the source as its texel and reaches the material's other textures and colour.
    engine::ShaderKernelRegistry::Register("Test/Mix", [](const engine::ShaderFragment& f) {
        // Each channel comes from another source and each source yields 1. The alpha does so only
        // because the blit before left the destination clear: 1 - 0 = 1. White therefore proves
        // that all four were reached.
        return Color(f.texel.r, f.Sample("_Second").g, f.materialColor.b, 1.0f - f.destination.a);
    });
    auto material = std::make_shared<engine::Material>(std::make_shared<engine::Shader>("Test/Mix"));
    material->SetTexture("_Second", Solid(1, 1, Color32(0, 255, 0, 255)));
    material->SetColor(Color(0, 0, 1, 1));
    Graphics::Blit(Solid(1, 1, Color32(255, 0, 0, 255)).get(), dest.get(), material.get());
    EXPECT_EQ(dest->buffer().Get(2, 2), WHITE);
    // The blit left the material's own main texture alone.
    EXPECT_EQ(material->mainTexture(), nullptr);

    // A shader given a built-in kind draws as that kind: the copy replaces the target's pixels.
    engine::ShaderKernelRegistry::Register("Test/Replace", engine::ShaderKernelKind::Copy);
    engine::ShaderKernelRegistry::Register("Test/Custom", engine::ShaderKernelKind::Custom); // ignored
    EXPECT_FALSE(engine::ShaderKernelRegistry::Has("Test/Custom"));
    auto replace = std::make_shared<engine::Material>(std::make_shared<engine::Shader>("Test/Replace"));
    // Blending a clear source would leave the white of the previous blit; only a replacement gives
    // CLEAR.
    Graphics::Blit(Solid(1, 1, Color32(0, 0, 0, 0)).get(), dest.get(), replace.get());
    EXPECT_EQ(dest->buffer().Get(2, 2), CLEAR);
    engine::ShaderKernelRegistry::Unregister("Test/Replace");
}

TEST_F(ImmediateModeTest, ReadPixelsFromTheScreenAtAnOffsetAndClipped) {
    auto target = std::make_shared<RenderTexture>(4, 4);
    // A null destination means the screen, 40 x 30 here, so each colour fills a quarter of 20 x
    // 15.
    Graphics::Blit(FourColours().get(), nullptr); // the screen frame
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    test_support::LogCapture capture;
    // Of the 4 x 4 pixels asked for, only columns 38..39 and rows 28..29 exist. They go to (1,
    // 1)..(2, 2), the rest of the texture keeps its value, and the whole call gives a single
    // warning.
    engine::RenderTextureReader::ReadPixels(*texture, engine::Rect(38, 28, 4, 4), 1, 1);
    EXPECT_EQ(capture.Count(engine::LogType::Warning), 1u);
    EXPECT_EQ(texture->GetPixel32(1, 1), WHITE); // screen (38, 28): the top-right quarter
    EXPECT_EQ(texture->GetPixel32(2, 2), WHITE);
    EXPECT_EQ(texture->GetPixel32(3, 3), CLEAR); // screen (40, 30) is outside
    EXPECT_EQ(texture->GetPixel32(0, 0), CLEAR);
}

TEST_F(ImmediateModeTest, DrawMeshNowUsesTheMatricesAndSetPass) {
    auto target = std::make_shared<RenderTexture>(6, 6);
    RenderTexture::SetActive(target.get());
    GL::LoadPixelMatrix();
    engine::Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}};
    mesh.colors = {Color(1, 0, 0, 1), Color(1, 0, 0, 1), Color(1, 0, 0, 1), Color(1, 0, 0, 1)};
    ASSERT_TRUE(mesh.SetTriangles({0, 1, 2, 0, 2, 3}));
    auto tint = std::make_shared<engine::Material>(engine::Shader::Find("Sprites/Default"));
    tint->SetColor(Color(0.5f, 1, 1, 1));
    GL::SetPass(tint.get());
    // Moves the 2 x 2 square to pixels 3..4. Vertex red times the tint's 0.5 gives 128.
    engine::Graphics::DrawMeshNow(mesh, engine::Vector3(3, 3, 0), engine::Quaternion::identity);
    EXPECT_EQ(target->buffer().Get(4, 4), Color32(128, 0, 0, 255));
    EXPECT_EQ(target->buffer().Get(2, 2), CLEAR);
    // A material destroyed after SetPass is not drawn with.
    tint.reset();
    // The test held the only reference to the material, so the pass must not keep it alive. Full
    // red instead of 128 shows that the mesh is drawn with its own colours and no tint.
    engine::Graphics::DrawMeshNow(mesh, engine::Vector3(0, 0, 0), engine::Quaternion::identity);
    EXPECT_EQ(target->buffer().Get(1, 1), RED);
}

TEST_F(ImmediateModeTest, TemporaryTexturesAreReusedOnceReleased) {
    auto a = RenderTexture::GetTemporary(16, 16);
    auto b = RenderTexture::GetTemporary(16, 16);
    EXPECT_NE(a, b);
    RenderTexture::ReleaseTemporary(a);
    // The pool hands back the very texture released, while b, still in use, is passed over.
    EXPECT_EQ(RenderTexture::GetTemporary(16, 16), a);
    EXPECT_NE(RenderTexture::GetTemporary(16, 16, 24), a); // another depth is another texture
    auto c = RenderTexture::GetTemporary(8, 8);
    EXPECT_EQ(c->width(), 8);
    // The size is known before any pixels exist: the first call of buffer() creates them, and
    // Release drops them but leaves the object usable.
    EXPECT_FALSE(c->IsCreated());
    c->buffer();
    EXPECT_TRUE(c->IsCreated());
    c->Release();
    EXPECT_FALSE(c->IsCreated());
}

} // namespace
