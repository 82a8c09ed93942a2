/*
 * Strokes are laid on a small canvas, and the tests read back both the bookkeeping (stamps, path,
 * remainder, pattern index) and the pixels. A stroke first lives in the temp layer over the canvas
 * layer and reaches the canvas through a bake, either asked for directly or run by a frame that
 * sees a changed colour or mode. Mouse edges, too, take effect only when a frame runs, so where
 * Frame stands in a test decides what it proves. World points convert at 100 canvas pixels a unit,
 * with the origin at pixel 16 of the 32 x 32 canvas.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/assets/Mesh.h"
#include "engine/input/InputSimulator.h"
#include "engine/render/Blend.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderContext.h"
#include "tests/support/LogCapture.h"
#include "tests/toolkit/paint/PaintTestSupport.h"
#include "toolkit/paint/Paint.h"

using namespace engine;
using painttest::Near;
using painttest::Solid;
using Mode = Paint::Mode;

namespace {

const Color RED(1, 0, 0, 1);
const Color GREEN(0, 1, 0, 1);
const Color BLUE(0, 0, 1, 1);
const Color MAGENTA(1, 0, 1, 1);
// The empty state of the temp layer: with alpha 0 it leaves the canvas colour as it is when laid
// over it.
const Color CLEAR_WHITE(1, 1, 1, 0);

// A 32 x 32 canvas at the origin, stamped with a 4 x 4 opaque white brush.
class PaintTest : public painttest::PaintFixture {
protected:
    // Adding the component to an active object already sets the paint up, so the brush is swapped
    // and the layers are rebuilt at the test size afterwards. A stamp at (8, 16) then covers
    // pixels 6 to 9 across and 14 to 17 up.
    PaintTest() {
        paint = SceneObject::Create("Canvas")->AddComponent<Paint>();
        paint->brushTexture = Solid(4, 4, Color::white, "brush");
        paint->ClearWithNewSize(32, 32, Color::white);
    }
    // The world point of a canvas pixel position.
    Vector3 At(float x, float y) const { return Vector3((x - 16) / 100, (y - 16) / 100, 0); }
    void Line(float x, float y) { paint->DrawLine(At(x, y)); }
    Color Canvas(int x, int y) const { return paint->canvasLayer()->GetPixel(x, y); }
    Color Temp(int x, int y) const { return paint->tempLayer()->GetPixel(x, y); }
    // What the quad shows: temp over the canvas.
    Color Shown(int x, int y) const { return Blend::SourceOver(Temp(x, y), Canvas(x, y)); }
    // The stamps of the latest DrawLine call, not of the whole stroke.
    std::vector<float> StampXs() const {
        std::vector<float> xs;
        for (const Vector2& p : paint->lastStamps()) xs.push_back(p.x);
        return xs;
    }

    // Owned by its scene object, so it dangles once that object is destroyed.
    Paint* paint = nullptr;
};

void ExpectXs(const std::vector<float>& actual, const std::vector<float>& expected) {
    // The sizes must match before the loop indexes expected. A failure here returns to the caller,
    // which carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "stamp " << i;
}

struct StrokeCase {
    const char* name;
    unsigned spacing;
    std::vector<float> xs;        // canvas x of each DrawLine, all at y 16
    std::vector<float> lastStamps; // x of the stamps of the last call
    // The distance from the last stamp position to the end of the path, carried into the next
    // segment so that stamps stay evenly spaced across DrawLine calls.
    float remainder;
};

class PaintStrokeTest : public PaintTest, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(PaintStrokeTest, StampsAlongTheStroke) {
    const StrokeCase& c = GetParam();
    paint->drawSpacing = c.spacing;
    // No frame runs between the calls, so all points belong to one stroke.
    for (float x : c.xs) Line(x, 16);
    ExpectXs(StampXs(), c.lastStamps);
    EXPECT_NEAR(paint->drawRemainder(), c.remainder, 1e-4f);
    // Points outside the quad join the path even though they are not stamped: the row with x -5
    // still ends its path at -5.
    ASSERT_FALSE(paint->drawPath().empty());
    EXPECT_NEAR(paint->drawPath().back().x, c.xs.back(), 1e-4f) << "the last point ends the path";
}

// At spacing 3, going from 5 to 15 stamps 8, 11 and 14 and leaves 1; the next segment therefore
// starts 3 - 1 = 2 in, at 17. From -3.5 to 1.7 at spacing 1 the steps fall on -2.5, -1.5, -0.5,
// 0.5 and 1.5: the outside ones are dropped but still use up distance, which leaves 0.2.
INSTANTIATE_TEST_SUITE_P(
    Strokes, PaintStrokeTest,
    ::testing::Values(StrokeCase{"firstAfterPressStampsOnce", 3, {5}, {5}, 0},
                      StrokeCase{"tenPixelsAtSpacingThree", 3, {5, 15}, {8, 11, 14}, 1},
                      StrokeCase{"nextSegmentStartsTwoPixelsIn", 3, {5, 15, 25}, {17, 20, 23}, 2},
                      StrokeCase{"samePointTwiceStampsNothing", 3, {5, 15, 15}, {}, 1},
                      StrokeCase{"pointLeftOfTheQuadIsNotStamped", 1, {-5}, {}, 0},
                      StrokeCase{"onlyTheInsidePartOfASegment", 1, {-3.5f, 1.7f}, {0.5f, 1.5f}, 0.2f},
                      StrokeCase{"spacingZeroIsTakenAsOne", 0, {5, 8.5f}, {6, 7, 8}, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// Temp turns blue without a new stamp, so a call recolours the stroke drawn so far and does not
// merely add to it.
TEST_F(PaintTest, TheSamePointTwiceStillRefreshesTemp) {
    paint->brushColor = RED;
    Line(8, 16);
    EXPECT_TRUE(Near(Temp(8, 16), RED));
    paint->brushColor = BLUE; // no frame: nothing is baked
    Line(8, 16);
    EXPECT_TRUE(paint->lastStamps().empty());
    EXPECT_TRUE(Near(Temp(8, 16), BLUE)) << "the refresh ran with the new colour";
}

TEST_F(PaintTest, EachButtonEdgeStartsANewStroke) {
    Line(5, 16);
    Line(9, 16);
    ASSERT_EQ(paint->drawPath().size(), 2u);
    InputSimulator::PressMouse(Vector2(10, 10));
    // The simulated press is seen when the next frame runs, and that frame drops the path and the
    // remainder.
    Frame();
    EXPECT_TRUE(paint->drawPath().empty());
    EXPECT_EQ(paint->drawRemainder(), 0.0f);
    Line(20, 16);
    // One stamp at 20 and none on the way from 9: the point opens a stroke instead of extending
    // the old one.
    ExpectXs(StampXs(), {20});
    Line(22, 16);
    InputSimulator::ReleaseMouse(Vector2(10, 10));
    // Letting go is an edge as well, so the points 20 and 22 are dropped too.
    Frame();
    EXPECT_TRUE(paint->drawPath().empty());
}

// One row per mode: the stamped pixel as shown (temp over canvas) and after the bake, and a pixel far from it.
struct ModeCase {
    const char* name;
    Mode mode;
    Color brush;
    Color canvas;    // the canvas colour before the stroke
    Color stamped;   // shown at the stamp and baked there
    Color elsewhere; // untouched
};

class PaintModeTest : public PaintTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PaintModeTest, TheStampLooksAsItsModeStates) {
    const ModeCase& c = GetParam();
    // Both pictures are set for all modes, so a mode that used the wrong one would show green or
    // magenta where its row states something else.
    paint->scratchTexture = Solid(32, 32, GREEN, "picture");
    paint->patternTextures = {Solid(4, 4, MAGENTA, "pattern")};
    paint->brushColor = c.brush;
    // The brush colour has to be set first. SetMode turns opaque black into white for the scratch
    // modes; left black, it would multiply the green picture down to black.
    paint->SetMode(c.mode);
    paint->ClearWithNewSize(32, 32, c.canvas);
    Line(8, 16);
    // The centre and two opposite corners of the 4 x 4 stamp, which catch a shift by one pixel
    // either way.
    for (auto [x, y] : {std::pair{8, 16}, std::pair{6, 14}, std::pair{9, 17}})
        EXPECT_TRUE(Near(Shown(x, y), c.stamped)) << x << ", " << y;
    EXPECT_TRUE(Near(Shown(11, 16), c.elsewhere)) << "just beside the stamp";
    EXPECT_TRUE(Near(Shown(24, 24), c.elsewhere));
    // The bake must not change the look: the same colours are expected in the canvas alone as were
    // shown through both layers.
    paint->RenderTempToCanvas();
    EXPECT_TRUE(Near(Canvas(8, 16), c.stamped)) << "baked";
    EXPECT_TRUE(Near(Canvas(24, 24), c.elsewhere));
    EXPECT_TRUE(Near(Temp(8, 16), CLEAR_WHITE)) << "temp is empty after the bake";
}

// Erasing keeps the blue and takes the alpha to 0, whatever the brush colour. The pattern row uses
// a white brush, so the tint leaves magenta unchanged.
INSTANTIATE_TEST_SUITE_P(
    Modes, PaintModeTest,
    ::testing::Values(ModeCase{"color", Mode::Color, RED, Color::white, RED, Color::white},
                      ModeCase{"erase", Mode::Erase, RED, BLUE, Color(0, 0, 1, 0), BLUE},
                      ModeCase{"scratch", Mode::Scratch, Color(0, 0, 0, 1), BLUE, GREEN, BLUE},
                      ModeCase{"scratchCover", Mode::ScratchCover, Color(0, 0, 0, 1), BLUE, GREEN, BLUE},
                      ModeCase{"pattern", Mode::Pattern, Color::white, Color::white, MAGENTA, Color::white}),
    [](const auto& info) { return std::string(info.param.name); });

// This mode looks like Scratch on the quad but works on both layers: the picture goes into temp,
// and the canvas loses its alpha under the brush before any bake.
TEST_F(PaintTest, ScratchCoverRemovesTheCoverUnderTheBrush) {
    paint->scratchTexture = Solid(32, 32, GREEN, "picture");
    paint->SetMode(Mode::ScratchCover);
    paint->ClearWithNewSize(32, 32, BLUE);
    Line(8, 16);
    EXPECT_EQ(Canvas(8, 16).a, 0.0f) << "the canvas itself is erased there";
    EXPECT_TRUE(Near(Temp(8, 16), GREEN));
    EXPECT_TRUE(Near(Canvas(20, 16), BLUE));
}

TEST_F(PaintTest, PatternsCycleAcrossStampsAndStrokes) {
    const Color colours[] = {RED, GREEN, BLUE};
    for (const Color& c : colours) paint->patternTextures.push_back(Solid(4, 4, c, "pattern"));
    paint->brushColor = Color::white;
    paint->SetMode(Mode::Pattern);
    // From 4 to 10 the stamp falls on 9 with 1 left over, so the next comes 4 into the following
    // segment, at 14, and the one after at 19 with 2 carried.
    paint->drawSpacing = 5; // one stamp per segment, at 4, 9, 14 and 19
    std::vector<int> order;
    for (float x : {4.0f, 10.0f, 16.0f, 22.0f}) {
        Line(x, 16);
        // The index of the pattern used by the latest stamp. It goes 0, 1, 2 and wraps to 0.
        order.push_back(paint->patternTexturesIndex());
    }
    InputSimulator::PressMouse(Vector2(1, 1));
    Frame(); // a new stroke
    // A new stroke resets path and remainder but not the pattern index, so this stamp takes
    // pattern 1, green.
    Line(28, 16);
    order.push_back(paint->patternTexturesIndex());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1}));
    const std::pair<int, Color> expected[] = {{4, RED}, {9, GREEN}, {14, BLUE}, {19, RED}, {28, GREEN}};
    for (const auto& [x, c] : expected) EXPECT_TRUE(Near(Shown(x, 16), c)) << "stamp at " << x;

    // The mode is still Pattern with an empty list, where taking the index modulo the list size
    // would divide by zero.
    paint->patternTextures.clear();
    Line(28, 28);
    EXPECT_TRUE(paint->lastStamps().empty()) << "no pattern, no stamp";
}

// The match is exact: opaque black changes, half-transparent black and red do not, and Erase and
// Pattern leave even black alone.
TEST_F(PaintTest, SetModeWhitensOnlyABlackBrush) {
    struct Case {
        Color before;
        Mode mode;
        Color after;
    };
    const Case cases[] = {
        {Color(0, 0, 0, 1), Mode::Scratch, Color::white},   {Color(0, 0, 0, 1), Mode::ScratchCover, Color::white},
        {Color(0, 0, 0, 1), Mode::Erase, Color(0, 0, 0, 1)}, {Color(0, 0, 0, 1), Mode::Pattern, Color(0, 0, 0, 1)},
        {RED, Mode::Scratch, RED},                            {Color(0, 0, 0, 0.5f), Mode::Scratch, Color(0, 0, 0, 0.5f)},
    };
    for (const Case& c : cases) {
        // Going back to Color first makes each case a real change of mode, and doing so before the
        // colour is set keeps this call away from the tested value.
        paint->SetMode(Mode::Color);
        paint->brushColor = c.before;
        paint->SetMode(c.mode);
        EXPECT_EQ(paint->brushColor, c.after) << static_cast<int>(c.mode);
        EXPECT_EQ(paint->mode, c.mode);
    }
}

TEST_F(PaintTest, AColourChangeBakesTheFirstStrokeInItsOldColour) {
    paint->brushColor = RED;
    // This frame lets the paint take note of red, the colour the later bake has to use.
    Frame();
    Line(8, 16);
    paint->brushColor = BLUE;
    Frame(); // bakes
    EXPECT_TRUE(Near(Canvas(8, 16), RED));
    EXPECT_TRUE(Near(Temp(8, 16), CLEAR_WHITE));
    // The press ends the first stroke, so 20 is stamped on its own and not joined to 8.
    InputSimulator::PressMouse(Vector2(1, 1));
    Frame();
    Line(20, 16);
    EXPECT_TRUE(Near(Shown(8, 16), RED)) << "the first stroke keeps its colour";
    EXPECT_TRUE(Near(Shown(20, 16), BLUE));

    // A change of mode bakes too, and the mode seen last follows.
    paint->SetMode(Mode::Erase);
    // The blue stroke was drawn in Color mode and is baked that way; baked as Erase, it would cut
    // a hole at 20.
    Frame();
    EXPECT_TRUE(Near(Canvas(20, 16), BLUE));
    EXPECT_TRUE(Near(Temp(20, 16), CLEAR_WHITE));
}

TEST_F(PaintTest, ClearWithTextureResizesToTheTexture) {
    // The tint multiplies: opaque green times (1, 1, 1, 0.5) gives green at alpha 0.5.
    paint->ClearWithTexture(Solid(20, 10, GREEN, "cover"), Color(1, 1, 1, 0.5f));
    EXPECT_EQ(paint->canvasWidth, 20);
    EXPECT_EQ(paint->canvasHeight, 10);
    ASSERT_EQ(paint->canvasLayer()->width(), 20);
    EXPECT_EQ(paint->canvasLayer()->height(), 10);
    EXPECT_EQ(paint->GetCanvasRenderTexture(), paint->canvasLayer());
    EXPECT_TRUE(Near(Canvas(3, 3), Color(0, 1, 0, 0.5f))) << "a tinted copy";
    const auto& mesh = *paint->gameObject()->GetComponent<MeshFilter>()->sharedMesh;
    ASSERT_EQ(mesh.vertices.size(), 4u);
    // Vertex 2 is the top right corner: half of 20 x 10 pixels at 100 a unit is 0.10 by 0.05.
    EXPECT_NEAR(mesh.vertices[2].x, 0.10f, 1e-6f);
    EXPECT_NEAR(mesh.vertices[2].y, 0.05f, 1e-6f);

    paint->canvasSizeFollowClearTexture = false;
    paint->ClearWithTexture(Solid(8, 8, RED, "small"), Color::white);
    EXPECT_EQ(paint->canvasLayer()->width(), 20) << "the size stays";
    // The far corner is red, so the 8 x 8 picture was stretched over the whole 20 x 10 canvas and
    // not copied at its own size.
    EXPECT_TRUE(Near(Canvas(19, 9), RED));
}

TEST_F(PaintTest, TheQuadHoldsHalfTheCanvasPerSideAtAHundredPixelsAUnit) {
    // Odd sizes show that halving drops the remainder: 33 gives 16 and 17 gives 8, hence corners
    // at 0.16 and 0.08 and the origin at pixel (16, 8), not (16.5, 8.5).
    paint->ClearWithNewSize(33, 17, Color::white);
    const auto& mesh = *paint->gameObject()->GetComponent<MeshFilter>()->sharedMesh;
    const std::vector<Vector3> corners = {{-0.16f, -0.08f, 0}, {-0.16f, 0.08f, 0}, {0.16f, 0.08f, 0}, {0.16f, -0.08f, 0}};
    ASSERT_EQ(mesh.vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(mesh.vertices[i].x, corners[i].x, 1e-6f);
        EXPECT_NEAR(mesh.vertices[i].y, corners[i].y, 1e-6f);
    }
    EXPECT_EQ(mesh.uv, (std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(paint->CanvasPosition(Vector3(0, 0, 0)), Vector2(16, 8));
    auto material = paint->quadRenderer()->sharedMaterial();
    ASSERT_TRUE(material && material->shader);
    EXPECT_EQ(material->shader->name, "Paint/Canvas");
    // The quad's material holds the live layers themselves, so recreated layers must be bound
    // again or the quad would go on showing the old ones.
    EXPECT_EQ(material->mainTexture(), paint->canvasLayer());
    EXPECT_EQ(material->GetTexture("_TempTex"), paint->tempLayer());
    EXPECT_EQ(material->GetTexture("_DrawTex"), paint->drawLayer());
    EXPECT_EQ(paint->canvasLayer()->depth, 24);
    EXPECT_EQ(paint->canvasLayer()->format, RenderTextureFormat::ARGB32);
    paint->SetSortingOrder(7);
    EXPECT_EQ(paint->quadRenderer()->sortingOrder, 7);
}

TEST_F(PaintTest, LayersGoBackToThePoolWhenRecreatedAndDestroyed) {
    auto& pool = RenderContext::Current().temporaries;
    const std::size_t size = pool.size();
    // Raw pointers serve for comparing identity without keeping the layers alive.
    std::set<RenderTexture*> layers = {paint->canvasLayer().get(), paint->tempLayer().get(), paint->drawLayer().get()};
    paint->ClearWithNewSize(32, 32, Color::white);
    // An unchanged pool size means the old layers were returned before new ones were requested;
    // the other order would have grown the pool.
    EXPECT_EQ(pool.size(), size) << "the same four are handed out again";
    EXPECT_TRUE(layers.count(paint->canvasLayer().get()));

    // Destroys at once, so the layers are back before the count below. From here on paint must not
    // be used.
    Object::DestroyImmediate(paint->gameObject());
    std::size_t free = 0;
    for (const auto& slot : pool)
        if (!slot.inUse && slot.texture->width() == 32) ++free;
    EXPECT_EQ(free, 4u);
}

TEST_F(PaintTest, StrokesThroughTheScreenUseTheDrawCamera) {
    // The main camera shows 108 pixels per unit with the origin at the screen's centre.
    paint->DrawLineByScreenPosition(Vector2(960 + 10.8f, 540 - 5.4f));
    ASSERT_EQ(paint->lastStamps().size(), 1u);
    // 10.8 screen pixels are 0.1 units or 10 canvas pixels, so x is 16 + 10 = 26; 5.4 down gives y
    // 16 - 5 = 11.
    EXPECT_NEAR(paint->lastStamps()[0].x, 26, 1e-3f);
    EXPECT_NEAR(paint->lastStamps()[0].y, 11, 1e-3f);

    // With debugDraw the mouse draws while the button is held.
    paint->debugDraw = true;
    InputSimulator::PressMouse(Vector2(960, 540));
    Frame();
    // One point, not two: the press edge clears the path left by the call above before the held
    // button draws in the same frame.
    ASSERT_EQ(paint->drawPath().size(), 1u);
    EXPECT_NEAR(paint->drawPath()[0].x, 16, 1e-3f);
    InputSimulator::MoveMouse(Vector2(960 + 5.4f, 540));
    Frame();
    // The button is still held without a new edge, so the moved position extends the stroke.
    EXPECT_EQ(paint->drawPath().size(), 2u);
}

TEST_F(PaintTest, AMissingBrushOrCameraLogsOnceAndDrawsNothing) {
    test_support::LogCapture log;
    paint->brushTexture.reset();
    Line(8, 16);
    Line(12, 16);
    EXPECT_TRUE(paint->lastStamps().empty());
    EXPECT_TRUE(Near(Shown(8, 16), Color::white));
    paint->drawCamera = nullptr;
    paint->DrawLineByScreenPosition(Vector2(960, 540));
    paint->DrawLineByScreenPosition(Vector2(960, 540));
    // The two points are from the Line calls: without a brush the path still grows, but without a
    // camera a screen position never becomes a point.
    EXPECT_EQ(paint->drawPath().size(), 2u) << "nothing reached the stroke";
    // Both faults were triggered twice, yet each message appears once.
    EXPECT_EQ(log.Texts({LogType::Error}), (std::vector<std::string>{
                                               "Paint: no brush texture; strokes stamp nothing",
                                               "Paint: no camera for screen positions; nothing is drawn"}));
}

TEST_F(PaintTest, AwakeTakesTheBuiltInBrushAndStartsFromTheScratchPicture) {
    auto* object = SceneObject::Create("Second");
    // While the object is inactive, Awake waits, so the scratch picture can be set before Awake
    // reads it. On an active object it would come too late.
    object->SetActive(false);
    auto* second = object->AddComponent<Paint>();
    second->scratchTexture = Solid(16, 8, GREEN, "start");
    object->SetActive(true);
    ASSERT_TRUE(second->brushTexture);
    EXPECT_EQ(second->brushTexture->name, "Brush");
    EXPECT_GT(second->brushTexture->width(), 0);
    EXPECT_EQ(second->drawCamera.Get(), camera);
    // The canvas takes its width from the 16 x 8 picture.
    EXPECT_EQ(second->canvasLayer()->width(), 16);
    EXPECT_TRUE(Near(second->canvasLayer()->GetPixel(3, 3), GREEN)) << "white start colour leaves the picture as it is";
}

} // namespace
