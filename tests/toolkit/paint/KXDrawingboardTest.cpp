/*
 * Paints on a board through camera rays and checks the result in the board's own records and its
 * texture. The fixture builds one board at the origin and runs a frame so that it starts up; a
 * test then aims a ray at chosen texture coordinates, and the hit becomes a stamp in pixel space
 * and a mark in a 10 by 10 grid. Stamp positions, the count of marked cells and the texture's
 * pixels are compared separately, because they count rows from different ends. Several tests clear
 * the board between steps so that stamps and counts start again from nothing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/assets/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/LogCapture.h"
#include "tests/toolkit/paint/PaintTestSupport.h"
#include "toolkit/paint/KXDrawingboard.h"

using namespace engine;
using painttest::Near;
using painttest::Solid;

namespace {

const Color RED(1, 0, 0, 1);

// A 4 x 4 square facing the camera, its texture running 0..1 left to right and bottom to top.
std::shared_ptr<Mesh> BoardMesh() {
    auto mesh = std::make_shared<Mesh>("board");
    mesh->vertices = {{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}};
    mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The two triangles share the diagonal from corner 0 to corner 2, so together they cover the
    // square without a gap and a ray through its centre still hits.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

// Filter and collider share one mesh, so the texture coordinates of a ray hit are those of the
// visible surface. Each call makes its own material, which keeps the texture of one board off
// another. Passing false for withCollider builds the incomplete board for the error test.
SceneObject* MakeBoardObject(const std::string& name, const Vector3& position, bool withCollider = true) {
    SceneObject* o = SceneObject::Create(name);
    o->transform()->SetPosition(position);
    auto mesh = BoardMesh();
    o->AddComponent<MeshFilter>()->sharedMesh = mesh;
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Transparent")));
    if (withCollider) o->AddComponent<MeshCollider>()->sharedMesh = mesh;
    return o;
}

class KXDrawingboardTest : public painttest::PaintFixture {
protected:
    KXDrawingboardTest() {
        object = MakeBoardObject("Board", Vector3::zero);
        board = object->AddComponent<KXDrawingboard>();
        // The brush is set before the first frame, so it is in place when Start runs. Being 8
        // pixels wide, a stamp reaches about 4 pixels to each side of its centre, which the pixel
        // checks below count on.
        board->PaintBrush = Solid(8, 8, Color::white, "brush");
        Frame(); // Start clears the board
    }
    // The ray that meets the board at texture coordinates (u, v).
    static Ray RayAt(float u, float v) { return Ray(Vector3(u * 4 - 2, v * 4 - 2, -5), Vector3::forward); }
    // A pixel of the board in its top-left pixel space.
    Color Pixel(int x, int yFromTop) const {
        // GetPixel counts rows from the bottom, hence the flip: with a height of 256, row 0 from
        // the top reads texture row 255.
        return board->renderTexture()->GetPixel(x, board->TextureHeigth - 1 - yFromTop);
    }
    // Cells are stored row by row, ten to a row, with row 0 at the bottom of the board, opposite
    // to the pixel space.
    int Cell(int column, int row) const { return board->fillSign()[static_cast<std::size_t>(column + 10 * row)]; }

    SceneObject* object = nullptr;
    KXDrawingboard* board = nullptr;
};

// One ray and what it must produce. The pixel's y runs down from the top and the row runs up from
// the bottom, so v = 0.75 gives y = (1 - 0.75) x 256 = 64 but row 7. The name becomes part of the
// test's name, so it must be unique and hold only characters that googletest accepts.
struct HitCase {
    const char* name;
    float u, v;
    bool circle;
    float radius;
    Vector2 pixel;
    int column, row;
};

class KXDrawingboardHitTest : public KXDrawingboardTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(KXDrawingboardHitTest, HitIsLimitedStampedAndCounted) {
    const HitCase& c = GetParam();
    // The limits must be set before the ray is cast, since they move the hit before it is stamped
    // and counted.
    board->IsCircleLimit = c.circle;
    board->CircleLimitRadius = c.radius;
    ASSERT_TRUE(board->DrawPoint(RayAt(c.u, c.v), RED, Vector2(1, 1)));
    ASSERT_EQ(board->stampedPixels().size(), 1u);
    EXPECT_NEAR(board->stampedPixels()[0].x, c.pixel.x, 1e-2f);
    EXPECT_NEAR(board->stampedPixels()[0].y, c.pixel.y, 1e-2f);
    EXPECT_EQ(board->curFillCount(), 1);
    EXPECT_TRUE(Cell(c.column, c.row)) << "column " << c.column << ", row " << c.row;
    // The stamp lands where the pixel space says, its rows counted from the top.
    int x = static_cast<int>(c.pixel.x), y = static_cast<int>(c.pixel.y);
    EXPECT_TRUE(Near(Pixel(x, y), RED));
    // Near the middle a row and its mirror fall under the same stamp: y = 128 mirrors to 127,
    // which is painted too. The check therefore runs only when the two rows are more than 10
    // apart, as for y = 64 and 191.
    if (std::abs(2 * y - 255) > 10) {
        EXPECT_TRUE(Near(Pixel(x, 255 - y), board->ClearColor)) << "not mirrored";
    }
}

// Without the disc, coordinates are held within 0.06 to 0.94, so 0.9995 becomes 0.94 and lands at
// 240.64. With a disc of radius 0.25, u = 0.9995 is pulled back to 0.75, pixel 192, while (0.32,
// 0.62) lies about 0.216 from the centre and stays where it is.
INSTANTIATE_TEST_SUITE_P(
    Hits, KXDrawingboardHitTest,
    ::testing::Values(HitCase{"leftEdgeClampedToSixHundredths", 0.0005f, 0.5f, false, 1, {15.36f, 128}, 0, 5},
                      HitCase{"centre", 0.5f, 0.5f, false, 1, {128, 128}, 5, 5},
                      HitCase{"upperRightCorner", 0.9995f, 0.9995f, false, 1, {240.64f, 15.36f}, 9, 9},
                      HitCase{"upperQuarterIsNearTheTop", 0.25f, 0.75f, false, 1, {64, 64}, 2, 7},
                      HitCase{"discPullsThePointIn", 0.9995f, 0.5f, true, 0.25f, {192, 128}, 7, 5},
                      HitCase{"insideTheDiscStays", 0.32f, 0.62f, true, 0.25f, {81.92f, 97.28f}, 3, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KXDrawingboardTest, ACellIsCountedOnceAndFinishFollowsTheCount) {
    EXPECT_TRUE(board->IsFinishDraw(0.0f)) << "0 is always reached";
    // Both points fall in column 5, row 5, so the second one adds a stamp but no new cell.
    board->DrawPoint(RayAt(0.55f, 0.55f), RED, Vector2(1, 1));
    board->DrawPoint(RayAt(0.58f, 0.52f), RED, Vector2(1, 1));
    EXPECT_EQ(board->curFillCount(), 1);
    board->Clear();
    EXPECT_EQ(board->curFillCount(), 0);
    int marked = 0;
    // Aims at cell centres and fills three whole rows from the bottom. The outermost centres, such
    // as 0.05, are moved to 0.06 by the default limit but stay in the same cell, so each pass
    // marks a new one.
    for (int row = 0; row < 10 && marked < 30; ++row)
        for (int column = 0; column < 10 && marked < 30; ++column) {
            // Asked before each stamp, so the share seen here runs from 0 to 29 of 100 cells and
            // must stay short of 0.3 up to the last one.
            EXPECT_FALSE(board->IsFinishDraw(0.3f)) << marked;
            board->DrawPoint(RayAt((column + 0.5f) / 10, (row + 0.5f) / 10), RED, Vector2(1, 1));
            ++marked;
        }
    EXPECT_EQ(board->curFillCount(), 30);
    EXPECT_TRUE(board->IsFinishDraw(0.3f));
    EXPECT_FALSE(board->IsFinishDraw(0.31f));
    EXPECT_TRUE(board->IsFinishDraw(0.0f));
}

TEST_F(KXDrawingboardTest, SeamlessStampsWrapAroundTheEdges) {
    board->IsSeamless = true;
    board->LimitRange = Vector2(1.2f, 1.2f); // lets the stamp reach the edge
    ASSERT_TRUE(board->DrawPoint(RayAt(2.0f / 256, 0.5f), RED, Vector2(1, 1)));
    const auto& stamps = board->stampedPixels();
    ASSERT_EQ(stamps.size(), 9u);
    // The expected order is part of the check: the horizontal shift changes in the outer loop and
    // the vertical one in the inner loop, which puts the unshifted stamp at index 4.
    std::vector<Vector2> expected;
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) expected.push_back(Vector2(2 + (j - 1) * 256.0f, 128 + (k - 1) * 256.0f));
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(stamps[i].x, expected[i].x, 1e-2f) << i;
        EXPECT_NEAR(stamps[i].y, expected[i].y, 1e-2f) << i;
    }
    EXPECT_TRUE(Near(Pixel(0, 128), RED));
    // The stamp at x = 2 covers roughly -2 to 6. Its copy at x = 258 covers 254 to 262, so columns
    // 254 and 255 take paint and column 240 stays clear.
    EXPECT_TRUE(Near(Pixel(254, 128), RED)) << "the part off the left edge shows at the right";
    EXPECT_TRUE(Near(Pixel(255, 128), RED));
    EXPECT_TRUE(Near(Pixel(240, 128), board->ClearColor));
}

TEST_F(KXDrawingboardTest, DrawLineStampsLinegapPlusOnePoints) {
    // The board seen by the main camera: 108 pixels per unit around the screen's centre.
    const Vector3 start(960 - 108, 540, 0), end(960 + 108, 540 + 54, 0);
    // The 216 screen pixels across are 2 units, half the board, so the stamps run from 64 to 192.
    // The 54 pixels upward are half a unit, or 32 texture pixels, which takes y from 128 to 96 as
    // it counts from the top.
    board->DrawLine(start, end, RED, Vector2(1, 1));
    const auto& stamps = board->stampedPixels();
    ASSERT_EQ(stamps.size(), 9u);
    EXPECT_NEAR(stamps.front().x, 64, 0.05f);
    EXPECT_NEAR(stamps.front().y, 128, 0.05f);
    EXPECT_NEAR(stamps.back().x, 192, 0.05f);
    EXPECT_NEAR(stamps.back().y, 96, 0.05f);
    EXPECT_NEAR(stamps[4].x, 128, 0.05f);

    // A perspective camera casts from its position through the point.
    camera->orthographic = false;
    board->Clear();
    EXPECT_TRUE(board->DrawPoint(Vector3(960, 540, 0), RED, Vector2(1, 1)));
    ASSERT_EQ(board->stampedPixels().size(), 1u);
    EXPECT_NEAR(board->stampedPixels()[0].x, 128, 0.05f);
    EXPECT_NEAR(board->stampedPixels()[0].y, 128, 0.05f);

    // The pixel segment form stamps every Linegap pixels, not beyond the end.
    board->Clear();
    // The segment is 20 pixels long and the gap is 8, so stamps fall at 10, 18 and 26; the next
    // would be 34, past the end at 30.
    board->RenderToTexture(board->renderTexture().get(), board->PaintBrush.get(), Vector2(10, 10), Vector2(30, 10), RED,
                           Vector2(1, 1));
    std::vector<float> xs;
    for (const Vector2& p : board->stampedPixels()) xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<float>{10, 18, 26}));

    // A gap below one counts as one: the line paints its two ends, the segment every pixel (and ends).
    board->Linegap = 0;
    board->Clear();
    board->DrawLine(start, end, RED, Vector2(1, 1));
    EXPECT_EQ(board->stampedPixels().size(), 2u);
    board->Clear();
    board->RenderToTexture(board->renderTexture().get(), board->PaintBrush.get(), Vector2(10, 10), Vector2(13, 10), RED,
                           Vector2(1, 1));
    EXPECT_EQ(board->stampedPixels().size(), 4u);
}

TEST_F(KXDrawingboardTest, OnlyItsOwnConcaveMeshColliderTakesPaint) {
    // Another object's mesh collider in front takes nothing and hides nothing.
    SceneObject* front = MakeBoardObject("Front", Vector3(0, 0, -1));
    // The ray starts at z = -5 and crosses the front board at z = -1 before its own at z = 0, so
    // taking just the nearest hit would fail here.
    EXPECT_TRUE(board->DrawPoint(RayAt(0.5f, 0.5f), RED, Vector2(1, 1)));
    EXPECT_EQ(board->stampedPixels().size(), 1u);
    // A ray that meets only the other object paints nothing.
    front->transform()->SetPosition(Vector3(10, 0, 0));
    EXPECT_FALSE(board->DrawPoint(Ray(Vector3(10, 0, -5), Vector3::forward), RED, Vector2(1, 1)));
    // A convex collider of its own is not painted either.
    object->GetComponent<MeshCollider>()->convex = true;
    EXPECT_FALSE(board->DrawPoint(RayAt(0.5f, 0.5f), RED, Vector2(1, 1)));
    // The count is still that of the first stroke: a refused ray leaves no stamp behind.
    EXPECT_EQ(board->stampedPixels().size(), 1u);
}

TEST_F(KXDrawingboardTest, TheBoardPaintsItsOwnMaterialAndLetsGoOfItsTexture) {
    auto* renderer = object->GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterial()->mainTexture(), board->renderTexture());
    EXPECT_EQ(board->renderTexture()->width(), 256);
    EXPECT_EQ(board->renderTexture()->depth, 16);
    EXPECT_TRUE(Near(Pixel(5, 5), board->ClearColor)) << "cleared at start";
    ASSERT_TRUE(board->noneTexture());
    EXPECT_EQ(board->noneTexture()->name, "none_texture");
    EXPECT_EQ(board->paintMaterial()->shader->name, "KXShader/Draw Texture");

    board->ClearTexture(board->renderTexture().get(), Color(0, 1, 0, 0.25f));
    EXPECT_TRUE(Near(Pixel(100, 100), Color(0, 1, 0, 0.25f))) << "the colour replaces, alpha included";

    board->SetPaintBrushShader("KXShader/CoverDest");
    EXPECT_EQ(board->paintMaterial()->shader->name, "KXShader/CoverDest");

    // Holding a second reference keeps the texture object alive after the board is gone, so its
    // released state can still be read.
    std::shared_ptr<RenderTexture> texture = board->renderTexture();
    Object::DestroyImmediate(board);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_TRUE(texture->IsDestroyRequested());
}

TEST_F(KXDrawingboardTest, ABoardWithoutItsPartsLogsAndAnswersFalse) {
    test_support::LogCapture log;
    SceneObject* bare = MakeBoardObject("Bare", Vector3(0, 10, 0), false);
    auto* lonely = bare->AddComponent<KXDrawingboard>();
    bare->AddComponent<BoxCollider>();
    // The box collider lies in the ray's path but is no mesh collider, so it does not count as a
    // surface to paint.
    EXPECT_FALSE(lonely->DrawPoint(Ray(Vector3(0, 10, -5), Vector3::forward), RED, Vector2(1, 1)));
    EXPECT_FALSE(lonely->DrawPoint(Ray(Vector3(0, 10, -5), Vector3::forward), RED, Vector2(1, 1)));
    // Two failed calls leave a single message: the complaint is made once per board, not per
    // stroke.
    EXPECT_EQ(log.Texts({LogType::Error}),
              std::vector<std::string>{"KXDrawingboard on \"Bare\" needs a renderer and a mesh collider; nothing is painted"});

    SceneObject* empty = SceneObject::Create("Empty");
    auto* unseen = empty->AddComponent<KXDrawingboard>();
    // No frame has run since the component was added, so the missing material is reported while it
    // is being added.
    EXPECT_TRUE(log.HasError("KXDrawingboard on \"Empty\" has no renderer material to paint on"));
    EXPECT_FALSE(unseen->DrawPoint(RayAt(0.5f, 0.5f), RED, Vector2(1, 1)));
}

} // namespace
