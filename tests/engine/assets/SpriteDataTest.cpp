// Trimmed margins, a sprite's own mesh and its local bounds, as the import settings give them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::Sprite;
using engine::Vector2;
using engine::Vector3;

// The pixels are left unset, as these tests look at geometry and need just the size.
std::shared_ptr<engine::Texture2D> Picture(int w, int h) {
    auto t = std::make_shared<engine::Texture2D>(w, h);
    t->name = "picture";
    return t;
}

// The size is asserted first so that the loop cannot index past the expected points. A failed
// ASSERT leaves this helper only; the calling test goes on.
void ExpectPoints(const std::vector<Vector2>& actual, const std::vector<Vector2>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_FLOAT_EQ(actual[i].x, expected[i].x) << "point " << i;
        EXPECT_FLOAT_EQ(actual[i].y, expected[i].y) << "point " << i;
    }
}

// A 10 x 10 rect at x 2 of a 20 x 10 texture, trimmed from a 16 x 14 picture (margins 2, 1, 4, 3), two
// pixels per unit, the pivot in the middle of the whole picture (8, 7).
nlohmann::json TrimmedSettings() {
    return nlohmann::json::parse(R"({"rect": {"x": 2, "y": 0, "width": 10, "height": 10}, "pivot": {"x": 0.5, "y": 0.5},
        "pixelsPerUnit": 2, "margins": {"left": 2, "bottom": 1, "right": 4, "top": 3}})");
}

TEST(SpriteDataTest, MarginsPlaceTheQuadInTheWholePictureAroundThePivot) {
    auto sprite = Sprite::FromTexture(Picture(20, 10), TrimmedSettings());
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->margins, engine::Vector4(2, 1, 4, 3));
    // The whole picture is rebuilt from rect and margins: 2 + 10 + 4 = 16 wide and 1 + 10 + 3 = 14
    // high.
    EXPECT_EQ(sprite->pixelSize(), Vector2(16, 14));
    EXPECT_EQ(sprite->PivotInPixels(), Vector2(8, 7));
    EXPECT_FALSE(sprite->hasOwnMesh());
    // The rect starts at (2, 1) in the whole picture, so its corner lies at ((2 - 8) / 2, (1 - 7)
    // / 2) = (-3, -3) units from the pivot, and the opposite one at ((12 - 8) / 2, (11 - 7) / 2) =
    // (2, 2). Corners run bottom left, top left, top right, bottom right.
    ExpectPoints(sprite->vertices(), {{-3, -3}, {-3, 2}, {2, 2}, {2, -3}});
    // Texture coordinates come from the rect and not the margins: 2 / 20 = 0.1 to 12 / 20 = 0.6
    // across, the full height upwards.
    ExpectPoints(sprite->uv(), {{0.1f, 0}, {0.1f, 1}, {0.6f, 1}, {0.6f, 0}});
    EXPECT_EQ(sprite->triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
    engine::Bounds b = sprite->bounds();
    // The bounds enclose the trimmed quad, -3 to 2 on both axes, so their centre is off the pivot.
    EXPECT_EQ(b.center, Vector3(-0.5f, -0.5f, 0));
    EXPECT_EQ(b.size(), Vector3(5, 5, 0));

    // Without margins the sprite is what it was: its rect around the pivot.
    auto whole = Sprite::Create(Picture(20, 10), engine::Rect(0, 0, 20, 10), Vector2(0.25f, 0), 10);
    // 20 pixels at 10 per unit are 2 units wide; the pivot at a quarter puts 0.5 to its left and
    // 1.5 to its right.
    ExpectPoints(whole->vertices(), {{-0.5f, 0}, {-0.5f, 1}, {1.5f, 1}, {1.5f, 0}});
    EXPECT_EQ(whole->bounds().center, Vector3(0.5f, 0.5f, 0));
    EXPECT_EQ(whole->bounds().size(), Vector3(2, 1, 0));
}

TEST(SpriteDataTest, OwnMeshGivesVerticesUvTrianglesAndTheBoundsAroundThem) {
    nlohmann::json meta = TrimmedSettings();
    // Mesh vertices are pixels of the whole picture, margins included, so [2, 1] is the rect's
    // lower left corner.
    meta["mesh"] = nlohmann::json::parse(R"({"vertices": [[2, 1], [2, 11], [12, 11], [7, 1]], "triangles": [0, 1, 2, 0, 2, 3]})");
    auto sprite = Sprite::FromTexture(Picture(20, 10), meta);
    ASSERT_TRUE(sprite && sprite->hasOwnMesh());
    ExpectPoints(sprite->vertices(), {{-3, -3}, {-3, 2}, {2, 2}, {-0.5f, -3}});
    // The last vertex, x 7, loses the left margin of 2 and gains the rect's x of 2: 7 / 20 = 0.35.
    ExpectPoints(sprite->uv(), {{0.1f, 0}, {0.1f, 1}, {0.6f, 1}, {0.35f, 0}});
    EXPECT_EQ(sprite->triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(sprite->bounds().center, Vector3(-0.5f, -0.5f, 0));
    EXPECT_EQ(sprite->bounds().size(), Vector3(5, 5, 0));

    // The mesh is kept in the picture's pixels, so it follows a later change of the pivot.
    sprite->pivot = Vector2(0, 0);
    // Measured from the picture's corner, [2, 1] at two pixels per unit becomes (1, 0.5), and [7,
    // 1] becomes (3.5, 0.5).
    ExpectPoints(sprite->vertices(), {{1, 0.5f}, {1, 5.5f}, {6, 5.5f}, {3.5f, 0.5f}});
}

// A bad mesh costs the sprite its mesh, not its existence: it is still created, an error is
// logged, and the quad is used.
TEST(SpriteDataTest, BadMeshOrMarginsAreRefusedAndTheSpriteDrawsItsQuad) {
    struct Case {
        const char* what;
        const char* mesh;
        const char* error;
    };
    // The last column is a part of the error that must be logged. The margin row fails because x 1
    // lies left of the trimmed rect, which starts at 2. A missing triangle list shares its message
    // with vertices that are not pairs.
    const Case cases[] = {
        {"index out of range", R"({"vertices": [[2, 1], [2, 11], [12, 11]], "triangles": [0, 1, 3]})", "does not have"},
        {"negative index", R"({"vertices": [[2, 1], [2, 11], [12, 11]], "triangles": [0, -1, 2]})", "does not have"},
        {"indices not in threes", R"({"vertices": [[2, 1], [2, 11], [12, 11]], "triangles": [0, 1]})", "multiple of three"},
        {"vertex in the trimmed margin", R"({"vertices": [[1, 1], [2, 11], [12, 11]], "triangles": [0, 1, 2]})",
         "outside the sprite's rect"},
        {"empty", R"({"vertices": [], "triangles": []})", "empty"},
        {"not pairs", R"({"vertices": [[2, 1, 0], [2, 11], [12, 11]], "triangles": [0, 1, 2]})", "[x, y] pairs"},
        {"no triangles", R"({"vertices": [[2, 1], [2, 11], [12, 11]]})", "[x, y] pairs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A capture per case keeps an error logged for an earlier row from satisfying this one.
        test_support::LogCapture log;
        nlohmann::json meta = TrimmedSettings();
        meta["mesh"] = nlohmann::json::parse(c.mesh);
        auto sprite = Sprite::FromTexture(Picture(20, 10), meta);
        ASSERT_TRUE(sprite);
        EXPECT_FALSE(sprite->hasOwnMesh());
        // Four vertices mean the quad, since no mesh in the table has more than three.
        EXPECT_EQ(sprite->vertices().size(), 4u);
        EXPECT_TRUE(log.HasError(c.error));
    }

    // Margins are judged one by one: the negative and the non-numeric value become 0, while the
    // valid 1 and 2 are kept.
    auto sprite = Sprite::FromTexture(
        Picture(20, 10), nlohmann::json::parse(R"({"margins": {"left": -3, "bottom": 1, "right": "wide", "top": 2}})"));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->margins, engine::Vector4(0, 1, 0, 2));
}

} // namespace
