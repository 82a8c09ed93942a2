// The rounded raw image's mesh (counts, fitted radius, rim, uvs following the uv rect, winding and area) and
// what the compositor draws of it.
#include <cmath>
#include <functional>
#include <string>

#include "AdvancedImageTestSupport.h"
#include "shell/widgets/RoundCornerRawImage.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using namespace engine;

// Checks the rounded image first as numbers in its generated mesh and then as pixels of a drawn
// screen. The mesh tests take an image from Make, set its radius or triangle count, call
// RebuildIfDirty and read vertices() and indices(), comparing the summed triangle areas with a
// formula for the rounded shape. Radius and TriangleNum are assigned directly, so a test that
// changes them marks the vertices dirty before the rebuild, while SetRadii is called without that
// step. The capture tests have their own canvas and camera, and read pixels only after Draw has
// run a frame and rendered it.
class RoundCornerMesh : public uitest::UiFixture {
protected:
    RoundCornerMesh() {
        RegisterShellTypes();
        canvas = MakeCanvas("Canvas");
    }
    // Centred on the canvas, pivot in the middle.
    RoundCornerRawImage* Make(Vector2 size) {
        SceneObject* o = SceneObject::Create("Rounded");
        o->SetParent(canvas->gameObject(), false);
        o->AddComponent<RectTransform>()->SetSizeDelta(size);
        auto* image = o->AddComponent<RoundCornerRawImage>();
        image->SetTexture(advanced_image_test::Blank(8, 8));
        return image;
    }
    Canvas* canvas = nullptr;
};

// Twice the signed area of a triangle; negative when clockwise (y up).
float Cross(const Vector3& a, const Vector3& b, const Vector3& c) {
    // For (0, 0), (0, 1), (1, 0), which runs clockwise, this gives 0 * 0 - 1 * 1 = -1, an area of
    // 0.5. The z of the points is ignored.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The rect with four corners cut by n-sided quarter polygons of radius r.
float RoundedArea(float w, float h, float r, int n) {
    // Takes away the four r x r corner squares and adds back n triangles per corner, each with two
    // sides r and an angle of 90 / n degrees. For 60 x 40, r = 10 and n = 1 that is 2400 - 400 +
    // 200 = 2200.
    return w * h - 4 * r * r + 4 * n * 0.5f * r * r * std::sin(static_cast<float>(M_PI) / (2 * n));
}

struct MeshCase {
    std::string name;
    Vector2 size;
    float radius;
    int triangleNum;
    // The radius expected after fitting: at least 0 and at most half the shorter side, so 50 on a
    // 60 x 40 rect becomes 20 and -5 becomes 0.
    float fittedRadius;
    int usedTriangles; // per corner, after clamping
};

class RoundCornerMeshTable : public RoundCornerMesh, public ::testing::WithParamInterface<MeshCase> {};

TEST_P(RoundCornerMeshTable, BuildsBandsAndFansOfTheFittedRadius) {
    const MeshCase& c = GetParam();
    RoundCornerRawImage* image = Make(c.size);
    image->Radius = c.radius;
    image->TriangleNum = c.triangleNum;
    image->SetVerticesDirty();
    image->RebuildIfDirty();
    const auto& v = image->vertices();
    const auto& idx = image->indices();
    const int n = c.usedTriangles;
    // The three bands have 4 vertices and 2 triangles each. Every corner adds n + 1 rim vertices
    // and n triangles, and takes its fan centre from the bands. With n = 10 that makes 56 vertices
    // and 138 indices. These are ASSERTs because the code below indexes the arrays by this layout.
    ASSERT_EQ(v.size(), static_cast<std::size_t>(12 + 4 * (n + 1)));
    ASSERT_EQ(idx.size(), static_cast<std::size_t>(3 * (6 + 4 * n)));

    const float x0 = -c.size.x / 2, y0 = -c.size.y / 2, x1 = c.size.x / 2, y1 = c.size.y / 2;
    const float r = c.fittedRadius;
    // The middle column spans x0 + r .. x1 - r over the full height.
    EXPECT_NEAR(v[2].position.x, x0 + r, 1e-4f);
    EXPECT_NEAR(v[2].position.y, y1, 1e-4f);
    EXPECT_NEAR(v[9].position.x, x1 - r, 1e-4f);
    EXPECT_NEAR(v[9].position.y, y0, 1e-4f);
    EXPECT_NEAR(v[0].position.y, y1 - r, 1e-4f);
    // The top-right fan starts at (x1, y1 - r) and ends at (x1 - r, y1); every rim vertex lies at the radius
    // from its corner's centre, and each rim starts at the angle where the previous one ended.
    EXPECT_NEAR(v[12].position.x, x1, 1e-4f);
    EXPECT_NEAR(v[12].position.y, y1 - r, 1e-4f);
    EXPECT_NEAR(v[12 + n].position.x, x1 - r, 1e-4f);
    EXPECT_NEAR(v[12 + n].position.y, y1, 1e-4f);
    // Band vertices that serve as fan centres, in the order of the rims: counterclockwise from the
    // top right. This differs from the order of the per-corner radii, which starts at the top
    // left.
    const int centres[4] = {7, 3, 4, 8};
    for (int corner = 0; corner < 4; ++corner) {
        const Vector3& centre = v[static_cast<std::size_t>(centres[corner])].position;
        for (int k = 0; k <= n; ++k) {
            const Vector3& p = v[static_cast<std::size_t>(12 + corner * (n + 1) + k)].position;
            EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), r, 1e-3f) << "corner " << corner << " k " << k;
        }
        // The first rim has no predecessor, and at radius 0 the rims collapse onto their centres,
        // leaving no angle to compare.
        if (corner == 0 || r == 0) continue;
        const Vector3& before = v[static_cast<std::size_t>(centres[corner - 1])].position;
        // The last vertex of the previous rim lies just before the first of this one: with n = 10
        // and corner 1 these are 22 and 23. Each is taken relative to its own centre, so equal
        // offsets mean equal angles.
        const Vector3& end = v[static_cast<std::size_t>(12 + corner * (n + 1) - 1)].position;
        const Vector3& start = v[static_cast<std::size_t>(12 + corner * (n + 1))].position;
        EXPECT_NEAR(end.x - before.x, start.x - centre.x, 1e-3f) << "corner " << corner;
        EXPECT_NEAR(end.y - before.y, start.y - centre.y, 1e-3f) << "corner " << corner;
    }
    // The default uv rect maps the rect onto the whole texture; every triangle is wound alike.
    float area = 0;
    for (const UIVertex& p : v) {
        EXPECT_NEAR(p.uv0.x, (p.position.x - x0) / c.size.x, 1e-4f);
        EXPECT_NEAR(p.uv0.y, (p.position.y - y0) / c.size.y, 1e-4f);
    }
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        float twice = Cross(v[idx[t]].position, v[idx[t + 1]].position, v[idx[t + 2]].position);
        // Zero has to pass: at radius 0 the fans have no area, and at half the height the side
        // bands have no height.
        EXPECT_LE(twice, 1e-4f) << "triangle " << t / 3;
        area -= twice / 2;
    }
    // As no triangle is wound the other way, an overlap would raise the sum and a gap would lower
    // it, so this also checks that the pieces fit together. The default case comes to about
    // 7912.87.
    EXPECT_NEAR(area, RoundedArea(c.size.x, c.size.y, r, n), 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundCornerMeshTable,
    ::testing::Values(MeshCase{"Default", {100, 80}, 10, 10, 10, 10},
                      MeshCase{"RadiusHalfTheHeight", {60, 40}, 50, 10, 20, 10},
                      MeshCase{"NegativeRadiusIsSquare", {60, 40}, -5, 4, 0, 4},
                      MeshCase{"OneTriangle", {60, 40}, 10, 1, 10, 1},
                      MeshCase{"ZeroTrianglesClampToOne", {60, 40}, 10, 0, 10, 1},
                      MeshCase{"NegativeTrianglesClampToOne", {60, 40}, 10, -3, 10, 1},
                      MeshCase{"TwentyFiveClampToTwenty", {60, 40}, 10, 25, 10, 20}),
    [](const auto& info) { return info.param.name; });

TEST_F(RoundCornerMesh, RectWithoutAreaBuildsNoMesh) {
    for (Vector2 size : {Vector2(0, 40), Vector2(60, 0), Vector2(0, 0)}) {
        RoundCornerRawImage* image = Make(size);
        image->RebuildIfDirty();
        EXPECT_TRUE(image->vertices().empty()) << size.x << " x " << size.y;
        EXPECT_TRUE(image->indices().empty());
    }
}

TEST_F(RoundCornerMesh, UvsFollowAnOffsetUvRect) {
    RoundCornerRawImage* image = Make({80, 40});
    image->SetUVRect(Rect(0.25f, 0.5f, 0.5f, 0.25f));
    image->RebuildIfDirty();
    const auto& v = image->vertices();
    // Without this an empty mesh would pass, since the loop would check nothing.
    ASSERT_FALSE(v.empty());
    // Left, bottom, right, top of the uv rect: 0.25, 0.5, 0.75, 0.75.
    for (const UIVertex& p : v) {
        // The left edge at -40 gives 0.25, the middle gives 0.25 + 0.5 * 0.5 = 0.5 and the right
        // edge at 40 gives 0.75.
        EXPECT_NEAR(p.uv0.x, 0.25f + (p.position.x + 40) / 80 * 0.5f, 1e-4f);
        EXPECT_NEAR(p.uv0.y, 0.5f + (p.position.y + 20) / 40 * 0.25f, 1e-4f);
    }
}

TEST_F(RoundCornerMesh, DrawingDimensionsAreThePixelAdjustedRect) {
    RoundCornerRawImage* image = Make({60, 40});
    for (bool flag : {false, true}) {
        // The result is left, bottom, right, top of the rect for either flag; the square texture
        // does not narrow it to 40 x 40.
        Vector4 d = image->GetDrawingDimensions(flag);
        EXPECT_EQ(d, Vector4(-30, -20, 30, 20));
    }
}

struct CornerCase {
    std::string name;
    Vector4 radii; // top-left, top-right, bottom-right, bottom-left
    // Whether each rect corner, in the same order, is a vertex of the mesh (square) or cut away.
    bool square[4];
};

class RoundCornerRadii : public RoundCornerMesh, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(RoundCornerRadii, RoundsOnlyTheCornersGivenARadius) {
    const CornerCase& c = GetParam();
    RoundCornerRawImage* image = Make({60, 40});
    image->TriangleNum = 6;
    image->SetRadii(c.radii);
    image->RebuildIfDirty();
    const auto& v = image->vertices();
    const auto& idx = image->indices();
    ASSERT_FALSE(idx.empty());
    // In the order of the radii, so that index k means the same corner here and in c.square.
    const Vector2 corners[4] = {{-30, 20}, {30, 20}, {30, -20}, {-30, -20}};
    for (int k = 0; k < 4; ++k) {
        bool found = false;
        // Searches by position, so the test does not depend on the order of the vertices in the
        // per-corner mesh.
        for (const UIVertex& p : v)
            if (std::fabs(p.position.x - corners[k].x) < 1e-4f && std::fabs(p.position.y - corners[k].y) < 1e-4f)
                found = true;
        EXPECT_EQ(found, c.square[k]) << "corner " << k;
    }
    float area = 0, rounded = 0;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        float twice = Cross(v[idx[t]].position, v[idx[t + 1]].position, v[idx[t + 2]].position);
        EXPECT_LE(twice, 1e-4f) << "triangle " << t / 3;
        area -= twice / 2;
    }
    // Sums what each corner loses: its square less a fan of 6 triangles, matching TriangleNum,
    // hence 90 / 6 = 15 degrees or pi / 12. A radius of 12 loses 144 - 111.81 = 32.19, and a
    // radius of 0 loses nothing.
    for (float r : {c.radii.x, c.radii.y, c.radii.z, c.radii.w})
        rounded += r * r - 6 * 0.5f * r * r * std::sin(static_cast<float>(M_PI) / 12);
    EXPECT_NEAR(area, 60 * 40 - rounded, 1e-2f);
    for (const UIVertex& p : v) {
        EXPECT_NEAR(p.uv0.x, (p.position.x + 30) / 60, 1e-4f);
        EXPECT_NEAR(p.uv0.y, (p.position.y + 20) / 40, 1e-4f);
    }
}

// The two radii on a side never add up to more than its length; in AllFour the left side has 16 +
// 4 = 20 of 40. The expected area can therefore use the radii as given.
INSTANTIATE_TEST_SUITE_P(Cases, RoundCornerRadii,
                         ::testing::Values(CornerCase{"BottomLeftOnly", {0, 0, 0, 12}, {true, true, true, false}},
                                           CornerCase{"TopRightOnly", {0, 8, 0, 0}, {true, false, true, true}},
                                           CornerCase{"AllFour", {4, 8, 12, 16}, {false, false, false, false}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(RoundCornerMesh, BackToTheSharedRadiusBuildsTheBandMesh) {
    RoundCornerRawImage* image = Make({60, 40});
    image->SetRadii(Vector4(0, 0, 0, 12));
    // Building the per-corner mesh first clears the dirty mark, so the second rebuild has work to
    // do only if UseSharedRadius marks the mesh itself.
    image->RebuildIfDirty();
    image->UseSharedRadius();
    image->RebuildIfDirty();
    EXPECT_EQ(image->vertices().size(), static_cast<std::size_t>(12 + 4 * 11));
}

// A white rounded image on a black screen: the corners show the background.
class RoundCornerCapture : public render_test::RenderTest {
protected:
    RoundCornerCapture() {
        RegisterShellTypes();
        render_test::PixelCamera(40, 30);
        canvasObject = SceneObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>();
    }
    // Covers screen pixels [x, x + w) x [y, y + h).
    RoundCornerRawImage* Place(float x, float y, float w, float h) {
        auto* o = SceneObject::Create("Rounded");
        o->SetParent(canvasObject, false);
        auto* rect = o->AddComponent<RectTransform>();
        // With anchors and pivot at the bottom left, the anchored position is directly the lower
        // left pixel of the image.
        rect->SetAnchorMin(Vector2(0, 0));
        rect->SetAnchorMax(Vector2(0, 0));
        rect->SetPivot(Vector2(0, 0));
        rect->SetSizeDelta(Vector2(w, h));
        rect->SetAnchoredPosition(Vector2(x, y));
        auto* image = o->AddComponent<RoundCornerRawImage>();
        image->SetTexture(render_test::Solid(4, 4, render_test::WHITE));
        return image;
    }
    void Draw() {
        rt.Step(1.0f / 60);
        Compositor::RenderScreen();
    }
    SceneObject* canvasObject = nullptr;
};

TEST_F(RoundCornerCapture, CornersShowTheBackground) {
    RoundCornerRawImage* image = Place(10, 5, 20, 20);
    image->Radius = 8;
    image->SetVerticesDirty();
    Draw();
    using render_test::BLACK;
    using render_test::WHITE;
    // The four corner pixels are outside the arcs; the middle and the mid-edge pixels are inside.
    for (auto [x, y] : {std::pair{10, 5}, {29, 5}, {10, 24}, {29, 24}}) EXPECT_EQ(render_test::ScreenPixel(x, y), BLACK);
    // The straight parts of the edges run between the arc centres, x 18 to 22 and y 13 to 17, so
    // these pixels are covered. A corner pixel such as (10, 5) has its middle about 10.6 from the
    // arc centre (18, 13), beyond the radius of 8.
    for (auto [x, y] : {std::pair{20, 15}, {10, 15}, {29, 15}, {20, 5}, {20, 24}})
        EXPECT_EQ(render_test::ScreenPixel(x, y), WHITE) << x << ", " << y;
    EXPECT_EQ(render_test::ScreenPixel(9, 15), BLACK);
}

TEST_F(RoundCornerCapture, OneRoundedCornerLeavesTheOthersSquare) {
    RoundCornerRawImage* image = Place(10, 5, 20, 20);
    // The last component is the bottom-left corner, which is pixel (10, 5) because y runs upwards.
    image->SetRadii(Vector4(0, 0, 0, 8));
    Draw();
    using render_test::BLACK;
    using render_test::WHITE;
    EXPECT_EQ(render_test::ScreenPixel(10, 5), BLACK) << "bottom-left rounded";
    for (auto [x, y] : {std::pair{29, 5}, {10, 24}, {29, 24}}) EXPECT_EQ(render_test::ScreenPixel(x, y), WHITE) << x << ", " << y;
}

} // namespace
