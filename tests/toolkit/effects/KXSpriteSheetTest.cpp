// The flip-book: frames cut from the sheet, shown in turn, the offset scroll, the vertex bob and the grids
// that cut no frames.
#include <cmath>
#include <string>

#include "core/bridge/ZNUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/toolkit/effects/EffectsTestSupport.h"
#include "toolkit/effects/KXSpriteSheet.h"

namespace {

using namespace effects_test;

// Each 64 x 64 block of a 512 x 512 sheet carries its column in red and its row from the bottom in green.
std::shared_ptr<Texture2D> Sheet(int width = 512, int height = 512, int block = 64) {
    // Pixel rows run from the bottom up, as SetPixels32 expects, so y / block counts rows from the
    // bottom. The pixel at (70, 130) gets red 1 and green 2. In the default sheet no two of the 64
    // blocks share a colour, so a frame cut from the wrong place betrays itself.
    auto t = std::make_shared<Texture2D>(width, height);
    std::vector<Color32> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(Color32(static_cast<uint8_t>(x / block), static_cast<uint8_t>(y / block), 0, 255));
    t->SetPixels32(pixels);
    t->Apply();
    t->name = "sheet";
    return t;
}

class KXSpriteSheetTest : public EffectsTest {
protected:
    // The returned component has not cut its frames yet. Tests rely on this to set tile counts,
    // speeds or wave values between Make and the first Frames call. A second call points object,
    // and with it Shown, at the new sheet.
    KXSpriteSheet* Make(std::shared_ptr<Texture2D> texture) {
        auto material = MaterialOf("Unlit/Texture", Color::white);
        material->SetMainTexture(std::move(texture));
        object = MeshObject("Sheet", Square(1), material);
        return object->AddComponent<KXSpriteSheet>();
    }
    std::shared_ptr<Texture> Shown() const { return object->GetComponent<MeshRenderer>()->material()->mainTexture(); }
    SceneObject* object = nullptr;
};

TEST_F(KXSpriteSheetTest, CutsSixtyFourFramesRowMajorFromTheTopLeft) {
    KXSpriteSheet* sheet = Make(Sheet());
    Frames(1);
    ASSERT_EQ(sheet->mSegmentTextures.size(), 64u);
    // Frame 9 lies in column 1 of the second row from the top, so it must carry red 1 and green 7
    // - 1 = 6. Frame 63 is the bottom right block, red 7 and green 0.
    for (int k : {0, 1, 9, 24, 63}) {
        const auto& frame = sheet->mSegmentTextures[static_cast<std::size_t>(k)];
        ASSERT_EQ(frame->width(), 64);
        ASSERT_EQ(frame->height(), 64);
        const int column = k % 8, rowFromTop = k / 8;
        // Blocks are of one colour throughout, so a cut shifted by a single pixel shows only at a
        // frame's edge. The two opposite corners catch a shift in either direction.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 63}, std::pair{17, 40}})
            EXPECT_EQ(frame->GetPixel32(x, y), Color32(column, 7 - rowFromTop, 0, 255)) << "frame " << k;
    }
}

// Sixty frames make one second, hence index 24. After 159 frames the index is 63.6, rounded down
// to 63; after 161 it is 64.4, which wraps to 0. Frame 160 falls exactly on the change, where
// rounding in the summed time could tip it either way, so it is not checked.
TEST_F(KXSpriteSheetTest, ShowsFrameTwentyFourAfterOneSecondAndWrapsAfterSixtyFourFrames) {
    KXSpriteSheet* sheet = Make(Sheet());
    Frames(60);
    EXPECT_EQ(Shown(), sheet->mSegmentTextures[24]);
    // 64 / 24 s is frame 160: 63 just before it, 0 from it on.
    Frames(99);
    EXPECT_EQ(Shown(), sheet->mSegmentTextures[63]);
    Frames(2);
    EXPECT_EQ(Shown(), sheet->mSegmentTextures[0]);
}

TEST_F(KXSpriteSheetTest, ScrollsTheTextureOffset) {
    KXSpriteSheet* sheet = Make(Sheet());
    sheet->RollingSpeedX = 0.6f;
    sheet->RollingSpeedY = -1.2f;
    // Thirty frames are half a second: 0.6 * 0.5 = 0.3 and -1.2 * 0.5 = -0.6.
    Frames(30);
    Vector2 offset = object->GetComponent<MeshRenderer>()->material()->mainTextureOffset();
    EXPECT_NEAR(offset.x, 0.3f, 1e-4f);
    EXPECT_NEAR(offset.y, -0.6f, 1e-4f);
}

TEST_F(KXSpriteSheetTest, GridsTheTextureCannotGiveCutNoFrames) {
    struct Case {
        const char* name;
        int tileX, tileY, width, height;
        bool readable;
    };
    const Case cases[] = {
        {"no columns", 0, 8, 512, 512, true},   {"negative rows", 8, -1, 512, 512, true},
        {"texture smaller than the grid", 8, 8, 4, 512, true}, {"pixels unreadable", 8, 8, 512, 512, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::LogCapture log;
        auto texture = Sheet(c.width, c.height);
        texture->isReadable = c.readable;
        KXSpriteSheet* sheet = Make(texture);
        sheet->TileX = c.tileX;
        sheet->TileY = c.tileY;
        Frames(3);
        EXPECT_TRUE(sheet->mSegmentTextures.empty());
        EXPECT_EQ(Shown(), texture) << "the sheet itself stays on";
        // Three frames have run, so a count of one also shows that the failed cut is not tried and
        // logged again each frame.
        EXPECT_EQ(log.Count(LogType::Error), 1u);
        // The object goes at once, so that it cannot run or log during the next case's frames.
        Object::DestroyImmediate(object);
    }
}

TEST_F(KXSpriteSheetTest, MissingRendererAndMeshAreLoggedAndTheFramesGoOn) {
    test_support::LogCapture log;
    SceneObject* bare = SceneObject::Create("Bare");
    bare->AddComponent<KXSpriteSheet>();
    Frames(3);
    EXPECT_TRUE(log.HasLine(LogType::Error, KXSpriteSheet::NO_RENDERER));
    EXPECT_TRUE(log.HasLine(LogType::Error, KXSpriteSheet::NO_MESH));
}

TEST_F(KXSpriteSheetTest, VerticesBobByTheTableSineOfTheirPhase) {
    KXSpriteSheet* sheet = Make(Sheet());
    sheet->WaveRange = 0.5f;
    sheet->WaveFrequency = 600; // 10 degrees a frame
    Frames(1);
    const Mesh& mesh = *object->GetComponent<MeshFilter>()->sharedMesh;
    ASSERT_EQ(sheet->mVerticesTime.size(), 4u);
    for (int frame = 0; frame < 5; ++frame) {
        // A copy, because the step draws with the old phase and then advances it by 600 / 60 = 10
        // degrees. The height is therefore checked against the phase from before the frame.
        std::vector<float> phases = sheet->mVerticesTime;
        Frames(1);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(mesh.vertices[i].y, sheet->mVertices[i].y + 0.5f * ZNUtils::HighPerformanceSin(phases[i]));
            EXPECT_EQ(mesh.vertices[i].x, sheet->mVertices[i].x);
            EXPECT_NEAR(sheet->mVerticesTime[i], phases[i] + 10.0f, 1e-3f);
        }
    }
}

TEST_F(KXSpriteSheetTest, NoWaveRangeNeverRewritesTheMesh) {
    KXSpriteSheet* sheet = Make(Sheet());
    sheet->WaveRange = 0;
    const Mesh& mesh = *object->GetComponent<MeshFilter>()->sharedMesh;
    // Comparing positions alone would miss a rewrite that puts the same values back, so the update
    // count is compared too. Both are taken before the first frame, which brings the component's
    // start under the check.
    const auto before = mesh.updateCount();
    const auto vertices = mesh.vertices;
    Frames(30);
    EXPECT_EQ(mesh.updateCount(), before);
    EXPECT_EQ(mesh.vertices, vertices);
}

} // namespace
