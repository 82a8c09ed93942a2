// The meshes the advanced image builds, vertex by vertex (position, uv) and triple by triple.
#include <cmath>
#include <functional>
#include <string>

#include "AdvancedImageTestSupport.h"

namespace advanced_image_test {
namespace {

// A table of cases pairs image settings with the exact mesh they must produce, and one loop builds
// each image, rebuilds it and compares vertices and indices with the table. Golden assembles the
// expected mesh part by part, and since the comparison goes by index, the order of the parts
// matters as much as their content. Positions are measured from the rectangle's pivot, so a
// centred 24 x 24 image spans -12 to 12. Two further tests check that sizes of zero give empty
// meshes and that setters mark the mesh dirty only on a real change.
struct V {
    float x, y, u, v;
};
// Left, bottom, right, top.
struct R {
    float l, b, r, t;
};

// The expected mesh, built in the order the image appends its parts.
struct Golden {
    std::vector<V> v;
    std::vector<int> i;
    // The triples count from the first vertex of their own part, and the start index shifts them
    // into the whole mesh. In a second quad the start is 4, so 0, 1, 2 becomes 4, 5, 6. Returning
    // the object lets the parts be chained.
    Golden& Verts(std::initializer_list<V> vs, std::initializer_list<int> triples) {
        // Must be read before the insertion, or the indices would point past the new vertices.
        const int s = static_cast<int>(v.size());
        v.insert(v.end(), vs);
        for (int k : triples) i.push_back(s + k);
        return *this;
    }
    Golden& Quad(R p, R u) {
        // The corners run from bottom left up and around to bottom right, and the two triangles
        // share the diagonal from bottom left to top right. Passing a uv rectangle with left and
        // right or bottom and top swapped flips the picture without changing the order.
        return Verts({{p.l, p.b, u.l, u.b}, {p.l, p.t, u.l, u.t}, {p.r, p.t, u.r, u.t}, {p.r, p.b, u.r, u.b}},
                     {0, 1, 2, 2, 3, 0});
    }
    // The sprite on the left half, its mirror image on the right.
    Golden& Horizontal(R p, R u) {
        // Both halves share the two vertices on this middle line, so six are enough. Along the
        // width u runs from left to right and back to left; from -8 to 8 the turn is at 0.
        const float xm = (p.l + p.r) / 2;
        return Verts({{p.l, p.b, u.l, u.b}, {p.l, p.t, u.l, u.t}, {xm, p.t, u.r, u.t}, {xm, p.b, u.r, u.b},
                      {p.r, p.t, u.l, u.t}, {p.r, p.b, u.l, u.b}},
                     {0, 1, 2, 2, 3, 0, 3, 2, 5, 5, 2, 4});
    }
    // The sprite on the upper half, its mirror image below.
    Golden& Vertical(R p, R u) {
        // The shared line carries the sprite's bottom edge, and both outer edges carry its top.
        // From -6 to 6 the turn is at 0.
        const float ym = (p.b + p.t) / 2;
        return Verts({{p.l, ym, u.l, u.b}, {p.l, p.t, u.l, u.t}, {p.r, p.t, u.r, u.t}, {p.r, ym, u.r, u.b},
                      {p.l, p.b, u.l, u.t}, {p.r, p.b, u.r, u.t}},
                     {0, 1, 2, 2, 3, 0, 0, 3, 5, 0, 5, 4});
    }
};

struct MeshCase {
    std::string name;
    Vector2 size;
    std::function<std::shared_ptr<Sprite>()> sprite;
    std::function<void(AdvancedImage&)> set;
    Golden expected;
    // Last and with a default, so that a case can leave it out and get a centred rectangle.
    Vector2 pivot{0.5f, 0.5f};
};

constexpr R WHOLE_UV{0, 0, 1, 1};

std::vector<MeshCase> Cases() {
    using T = Image::Type;
    // Sliced cells are listed column by column from the left, and within a column from bottom to
    // top. An empty cell adds no vertices, so it also shifts the indices after it.
    auto sliced = [](bool h, bool v) {
        // Captures by value, because h and v are gone once the outer call returns, long before the
        // setter runs.
        return [h, v](AdvancedImage& i) {
            i.SetType(T::Sliced);
            i.SetHorizontalMirror(h);
            i.SetVerticalMirror(v);
        };
    };
    // Framed's uv values follow from its pixels: 12 less the margins of 2 leaves 8, which span .2
    // to .6, so one pixel is .05. The left border of 4 includes the margin, leaving 2 pixels and a
    // cut at .3; the right one of 6 leaves 4 and a cut at .4.
    std::vector<MeshCase> c;
    // Framed on 24 x 24: the margins of 2 in 12 leave (-8, -8) to (8, 8) of (-12, -12) to (12, 12).
    c.push_back({"simple", {24, 24}, Framed, [](AdvancedImage&) {},
                 Golden().Verts({{-8, -8, .2f, .2f}, {-8, 8, .2f, .6f}, {8, 8, .6f, .6f}, {8, -8, .6f, .2f}},
                                {0, 1, 2, 2, 3, 0})});
    // The whole sprite is squeezed into -8 to 0 and then repeated flipped, so u is .6 on the seam
    // and .2 on both outer edges.
    c.push_back({"simple, horizontal mirror", {24, 24}, Framed, [](AdvancedImage& i) { i.SetHorizontalMirror(true); },
                 Golden().Verts({{-8, -8, .2f, .2f}, {-8, 8, .2f, .6f}, {0, 8, .6f, .6f}, {0, -8, .6f, .2f},
                                 {8, 8, .2f, .6f}, {8, -8, .2f, .2f}},
                                {0, 1, 2, 2, 3, 0, 3, 2, 5, 5, 2, 4})});
    // The seam at y = 0 has the sprite's bottom, v = .2, and both outer edges have its top, v =
    // .6. The upright copy is the upper one.
    c.push_back({"simple, vertical mirror", {24, 24}, Framed, [](AdvancedImage& i) { i.SetVerticalMirror(true); },
                 Golden().Verts({{-8, 0, .2f, .2f}, {-8, 8, .2f, .6f}, {8, 8, .6f, .6f}, {8, 0, .6f, .2f},
                                 {-8, -8, .2f, .6f}, {8, -8, .6f, .6f}},
                                {0, 1, 2, 2, 3, 0, 0, 3, 5, 0, 5, 4})});
    // Nine vertices form a 3 x 3 grid around vertex 3 at the centre, and four quads share them.
    // The upright sprite is the upper left quad. Each quad's diagonal joins the middles of two
    // outer sides, so the triangles are mirrored like the picture.
    c.push_back({"simple, both mirrors", {24, 24}, Framed,
                 [](AdvancedImage& i) {
                     i.SetHorizontalMirror(true);
                     i.SetVerticalMirror(true);
                 },
                 Golden().Verts({{-8, 0, .2f, .2f}, {-8, 8, .2f, .6f}, {0, 8, .6f, .6f}, {0, 0, .6f, .2f},
                                 {8, 8, .2f, .6f}, {8, 0, .2f, .2f}, {-8, -8, .2f, .6f}, {0, -8, .6f, .6f},
                                 {8, -8, .2f, .6f}},
                                {0, 1, 2, 2, 3, 0, 3, 2, 5, 5, 2, 4, 0, 3, 7, 0, 7, 6, 3, 5, 7, 5, 8, 7})});
    // An empty rectangle must give no vertices at all, not a grid of flat triangles.
    c.push_back({"both mirrors on a zero-width rectangle", {0, 24}, Framed,
                 [](AdvancedImage& i) {
                     i.SetHorizontalMirror(true);
                     i.SetVerticalMirror(true);
                 },
                 Golden()});
    c.push_back({"plain quad on a zero-width rectangle", {0, 24}, Framed, [](AdvancedImage&) {}, Golden()});
    // The borders are fractions of the drawn area: 0.1 of 16 is 1.6, so the strips end at -6.4 and
    // start again at 6.4. The uv range of .4 is cut in the same way, at .24 and .56. The bottom
    // and top borders are zero and add no strips.
    c.push_back({"centre off, side borders of 10 %", {24, 24}, Framed,
                 [](AdvancedImage& i) {
                     i.SetFillCenter(false);
                     i.SetFillBorders(Vector4(0.1f, 0, 0.1f, 0));
                 },
                 Golden()
                     .Quad({-8, -8, -6.4f, 8}, {.2f, .2f, .24f, .6f})
                     .Quad({6.4f, -8, 8, 8}, {.56f, .2f, .6f, .6f})});
    // With the centre off, only the border strips are drawn, and all four have zero width by
    // default.
    c.push_back({"centre off without fill borders", {24, 24}, Framed, [](AdvancedImage& i) { i.SetFillCenter(false); },
                 Golden()});
    // Sliced on 24 x 24: margins 2 and borders 4, 4, 6, 6 give the columns and rows -10, -8, 6, 10.
    c.push_back({"sliced", {24, 24}, Framed, sliced(false, false),
                 Golden()
                     .Quad({-10, -10, -8, -8}, {.2f, .2f, .3f, .3f})
                     .Quad({-10, -8, -8, 6}, {.2f, .3f, .3f, .4f})
                     .Quad({-10, 6, -8, 10}, {.2f, .4f, .3f, .6f})
                     .Quad({-8, -10, 6, -8}, {.3f, .2f, .4f, .3f})
                     .Quad({-8, -8, 6, 6}, {.3f, .3f, .4f, .4f})
                     .Quad({-8, 6, 6, 10}, {.3f, .4f, .4f, .6f})
                     .Quad({6, -10, 10, -8}, {.4f, .2f, .6f, .3f})
                     .Quad({6, -8, 10, 6}, {.4f, .3f, .6f, .4f})
                     .Quad({6, 6, 10, 10}, {.4f, .4f, .6f, .6f})});
    // The right border takes the left one's width (4), and the right column shows the left border flipped.
    c.push_back({"sliced, horizontal mirror", {24, 24}, Framed, sliced(true, false),
                 Golden()
                     .Quad({-10, -10, -8, -8}, {.2f, .2f, .3f, .3f})
                     .Quad({-10, -8, -8, 6}, {.2f, .3f, .3f, .4f})
                     .Quad({-10, 6, -8, 10}, {.2f, .4f, .3f, .6f})
                     .Horizontal({-8, -10, 8, -8}, {.3f, .2f, .4f, .3f})
                     .Horizontal({-8, -8, 8, 6}, {.3f, .3f, .4f, .4f})
                     .Horizontal({-8, 6, 8, 10}, {.3f, .4f, .4f, .6f})
                     .Quad({8, -10, 10, -8}, {.3f, .2f, .2f, .3f})
                     .Quad({8, -8, 10, 6}, {.3f, .3f, .2f, .4f})
                     .Quad({8, 6, 10, 10}, {.3f, .4f, .2f, .6f})});
    // The bottom border takes the top one's height (6), and the bottom row shows the top border flipped.
    c.push_back({"sliced, vertical mirror", {24, 24}, Framed, sliced(false, true),
                 Golden()
                     .Quad({-10, -10, -8, -6}, {.2f, .6f, .3f, .4f})
                     .Vertical({-10, -6, -8, 6}, {.2f, .3f, .3f, .4f})
                     .Quad({-10, 6, -8, 10}, {.2f, .4f, .3f, .6f})
                     .Quad({-8, -10, 6, -6}, {.3f, .6f, .4f, .4f})
                     .Vertical({-8, -6, 6, 6}, {.3f, .3f, .4f, .4f})
                     .Quad({-8, 6, 6, 10}, {.3f, .4f, .4f, .6f})
                     .Quad({6, -10, 10, -6}, {.4f, .6f, .6f, .4f})
                     .Vertical({6, -6, 10, 6}, {.4f, .3f, .6f, .4f})
                     .Quad({6, 6, 10, 10}, {.4f, .4f, .6f, .6f})});
    // The columns are -10, -8, 8, 10 and the rows -10, -6, 6, 10, because the right border copies
    // the left one's 2 units and the bottom border the top one's 4. The bottom right corner is the
    // top left one flipped both ways, hence its uv from .3 to .2 and from .6 to .4. Edge cells are
    // mirrored along their length, and the centre cell uses the nine-vertex grid with its seams at
    // 0.
    c.push_back({"sliced, both mirrors", {24, 24}, Framed, sliced(true, true),
                 Golden()
                     .Quad({-10, -10, -8, -6}, {.2f, .6f, .3f, .4f})
                     .Vertical({-10, -6, -8, 6}, {.2f, .3f, .3f, .4f})
                     .Quad({-10, 6, -8, 10}, {.2f, .4f, .3f, .6f})
                     .Horizontal({-8, -10, 8, -6}, {.3f, .6f, .4f, .4f})
                     .Verts({{-8, 0, .3f, .3f}, {-8, 6, .3f, .4f}, {0, 6, .4f, .4f}, {0, 0, .4f, .3f}, {8, 6, .3f, .4f},
                             {8, 0, .3f, .3f}, {-8, -6, .3f, .4f}, {0, -6, .4f, .4f}, {8, -6, .3f, .4f}},
                            {0, 1, 2, 2, 3, 0, 3, 2, 5, 5, 2, 4, 0, 3, 7, 0, 7, 6, 3, 5, 7, 5, 8, 7})
                     .Horizontal({-8, 6, 8, 10}, {.3f, .4f, .4f, .6f})
                     .Quad({8, -10, 10, -6}, {.3f, .6f, .2f, .4f})
                     .Vertical({8, -6, 10, 6}, {.3f, .3f, .2f, .4f})
                     .Quad({8, 6, 10, 10}, {.3f, .4f, .2f, .6f})});
    // The centre cell (-8, -8) to (6, 6) becomes a frame a quarter of its size wide.
    c.push_back({"sliced, centre off with fill borders", {24, 24}, Framed,
                 [](AdvancedImage& i) {
                     i.SetType(T::Sliced);
                     i.SetFillCenter(false);
                     // A quarter of the 14 units is 3.5, which puts the inner edges at -4.5 and
                     // 2.5; in uv a quarter of .1 is .025. The bottom and top strips take the full
                     // width and the side strips only fill the gap between them, so no corner is
                     // drawn twice. The four strips stand where the centre cell would be in the
                     // order.
                     i.SetFillBorders(Vector4(0.25f, 0.25f, 0.25f, 0.25f));
                 },
                 Golden()
                     .Quad({-10, -10, -8, -8}, {.2f, .2f, .3f, .3f})
                     .Quad({-10, -8, -8, 6}, {.2f, .3f, .3f, .4f})
                     .Quad({-10, 6, -8, 10}, {.2f, .4f, .3f, .6f})
                     .Quad({-8, -10, 6, -8}, {.3f, .2f, .4f, .3f})
                     .Quad({-8, -8, 6, -4.5f}, {.3f, .3f, .4f, .325f})
                     .Quad({-8, 2.5f, 6, 6}, {.3f, .375f, .4f, .4f})
                     .Quad({-8, -4.5f, -4.5f, 2.5f}, {.3f, .325f, .325f, .375f})
                     .Quad({2.5f, -4.5f, 6, 2.5f}, {.375f, .325f, .4f, .375f})
                     .Quad({-8, 6, 6, 10}, {.3f, .4f, .4f, .6f})
                     .Quad({6, -10, 10, -8}, {.4f, .2f, .6f, .3f})
                     .Quad({6, -8, 10, 6}, {.4f, .3f, .6f, .4f})
                     .Quad({6, 6, 10, 10}, {.4f, .4f, .6f, .6f})});
    // Borders of 30 and 30 in a 40-wide rectangle shrink to 20 each; the empty centre column and rows go.
    c.push_back({"sliced, borders wider than the rectangle", {40, 10},
                 [] { return Plain(80, 10, Vector4(30, 0, 30, 0)); }, sliced(false, false),
                 Golden().Quad({-20, -5, 0, 5}, {0, 0, .375f, 1}).Quad({0, -5, 20, 5}, {.625f, 0, 1, 1})});
    // A triangle mesh of a 10 x 10 sprite pivoted at its corner: its bounds' centre lands on the pivot of the
    // rectangle (its bottom left corner here), not on the rectangle's centre.
    c.push_back({"sprite's own mesh", {20, 20},
                 [] {
                     auto s = Plain(10, 10, Vector4(), Vector2(0, 0));
                     // The mesh is scaled by 20 / 10 = 2 around its bounds' centre (5, 5), so
                     // pixel (10, 0) lands at ((10 - 5) * 2, (0 - 5) * 2) = (10, -10). The uv is
                     // the pixel divided by 10, giving (1, 0).
                     s->SetMeshFromPixels({{0, 0}, {10, 0}, {0, 10}}, {0, 1, 2});
                     return s;
                 },
                 [](AdvancedImage& i) { i.SetIsUseSpriteMesh(true); },
                 Golden().Verts({{-10, -10, 0, 0}, {10, -10, 1, 0}, {-10, 10, 0, 1}}, {0, 1, 2}),
                 {0, 0}});
    // The sprite's own mesh follows the same rule as the quads: without width there are no
    // vertices and no indices.
    c.push_back({"sprite's own mesh on a zero-width rectangle", {0, 20}, Cup,
                 [](AdvancedImage& i) { i.SetIsUseSpriteMesh(true); }, Golden()});
    // A 20 x 10 sprite keeps its 2 : 1 aspect, centred in the rectangle.
    c.push_back({"preserve aspect, wide rectangle", {40, 10}, [] { return Plain(20, 10); },
                 [](AdvancedImage& i) { i.SetPreserveAspect(true); }, Golden().Quad({-10, -5, 10, 5}, WHOLE_UV)});
    // The width of 10 is the limit here, so the height becomes 10 / 2 = 5, or 2.5 on either side
    // of the pivot. In the wide case the height of 10 is the limit and the width becomes 20.
    c.push_back({"preserve aspect, tall rectangle", {10, 40}, [] { return Plain(20, 10); },
                 [](AdvancedImage& i) { i.SetPreserveAspect(true); }, Golden().Quad({-5, -2.5f, 5, 2.5f}, WHOLE_UV)});
    // The aspect kept is that of the single sprite, 2 : 1, not of the doubled picture. The
    // mirrored pair shares the 20 x 10 area, so each half is 10 wide; a 4 : 1 picture would have
    // filled the rectangle from -20 to 20.
    c.push_back({"preserve aspect, horizontal mirror", {40, 10}, [] { return Plain(20, 10); },
                 [](AdvancedImage& i) {
                     i.SetPreserveAspect(true);
                     i.SetHorizontalMirror(true);
                 },
                 Golden().Horizontal({-10, -5, 10, 5}, WHOLE_UV)});
    // Switching the mesh off leaves nothing to draw, even though the sprite and the rectangle are
    // both usable.
    c.push_back({"mesh switched off", {24, 24}, Framed, [](AdvancedImage& i) { i.SetEnabledPopulateMesh(false); },
                 Golden()});
    // The mirror setting has no effect without a sprite: one quad covers the full rectangle, with
    // no seam in the middle.
    c.push_back({"no sprite: the graphic's rectangle", {24, 24}, [] { return std::shared_ptr<Sprite>(); },
                 [](AdvancedImage& i) { i.SetHorizontalMirror(true); }, Golden().Quad({-12, -12, 12, 12}, WHOLE_UV)});
    // The sprite is as large as the rectangle, so exactly one tile fits. Four vertices instead of
    // six show that the mirror is ignored for this type.
    c.push_back({"tiled: the image's own tiles", {24, 24}, [] { return Plain(24, 24); },
                 [](AdvancedImage& i) {
                     i.SetType(T::Tiled);
                     i.SetHorizontalMirror(true);
                 },
                 Golden().Quad({-12, -12, 12, 12}, WHOLE_UV)});
    return c;
}

class AdvancedImageMesh : public AdvancedImageFixture {};

// The images share one canvas, so each is deactivated after its comparison.
TEST_F(AdvancedImageMesh, GoldenMeshes) {
    for (const MeshCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        AdvancedImage* image = MakeAdvanced(c.size, c.sprite(), c.pivot);
        // The colour is the same for all cases and must reach every vertex. Its green of 0.5
        // becomes 127.5 in bytes and is expected as 128.
        image->SetColor(Color(1, 0.5f, 0, 1));
        c.set(*image);
        image->RebuildIfDirty();
        const auto& verts = image->vertices();
        // Must stop the test on a mismatch, because the loop below uses the same index for both
        // lists and could run past the end of the expected one.
        ASSERT_EQ(verts.size(), c.expected.v.size());
        for (std::size_t k = 0; k < verts.size(); ++k) {
            const V& e = c.expected.v[k];
            const UIVertex& a = verts[k];
            // Small tolerances absorb rounding in the scaled values. The uv values get a tighter
            // one since they stay between 0 and 1, and z is compared exactly because the meshes
            // are flat.
            EXPECT_NEAR(a.position.x, e.x, 1e-4f) << "vertex " << k;
            EXPECT_NEAR(a.position.y, e.y, 1e-4f) << "vertex " << k;
            EXPECT_EQ(a.position.z, 0.0f) << "vertex " << k;
            EXPECT_NEAR(a.uv0.x, e.u, 1e-5f) << "vertex " << k;
            EXPECT_NEAR(a.uv0.y, e.v, 1e-5f) << "vertex " << k;
            EXPECT_EQ(a.color, Color32(255, 128, 0, 255)) << "vertex " << k;
        }
        // Compared as a whole list, so the order of the triangles and their winding must match
        // too.
        EXPECT_EQ(image->indices(), c.expected.i);
        image->gameObject()->SetActive(false);
    }
}

// Each case puts a zero where a size or scale could be divided by. The result must be an empty
// mesh, never vertices with infinite or undefined coordinates.
TEST_F(AdvancedImageMesh, ZeroSizeSpritesOrRectanglesGiveEmptyMeshesWithoutNaN) {
    struct Case {
        const char* what;
        Vector2 size;
        // Changes the sprite itself, while set changes the image, so one table can cover zeros on
        // both sides.
        std::function<void(Sprite&)> spoil;
        std::function<void(AdvancedImage&)> set;
    };
    auto noPixels = [](Sprite& s) {
        s.rect = Rect(0, 0, 0, 0);
        // The margins have to go as well, since they count towards the sprite's full size: 0 + 2 +
        // 2 would still leave 4 pixels.
        s.margins = Vector4();
    };
    const Case cases[] = {
        {"simple, sprite of no pixels", {24, 24}, noPixels, [](AdvancedImage&) {}},
        {"simple, preserve aspect, sprite of no pixels", {24, 24}, noPixels, [](AdvancedImage& i) { i.SetPreserveAspect(true); }},
        {"simple, preserve aspect, flat rectangle", {24, 0}, [](Sprite&) {}, [](AdvancedImage& i) { i.SetPreserveAspect(true); }},
        {"sprite mesh, sprite of no pixels", {24, 24}, noPixels, [](AdvancedImage& i) { i.SetIsUseSpriteMesh(true); }},
        {"sprite mesh, flat rectangle", {24, 0}, [](Sprite&) {}, [](AdvancedImage& i) { i.SetIsUseSpriteMesh(true); }},
        {"sliced, no scale", {24, 24}, [](Sprite& s) { s.pixelsPerUnit = 0; }, [](AdvancedImage& i) { i.SetType(Image::Type::Sliced); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sprite = Framed();
        // Done before the image gets the sprite, so the image never works with the intact one.
        c.spoil(*sprite);
        AdvancedImage* image = MakeAdvanced(c.size, sprite);
        c.set(*image);
        image->RebuildIfDirty();
        // Has nothing to visit when the test passes. If vertices do appear, it tells whether they
        // also hold values that are not finite.
        for (const UIVertex& v : image->vertices())
            EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.uv0.x));
        EXPECT_TRUE(image->vertices().empty()) << image->vertices().size() << " vertices";
        EXPECT_TRUE(image->indices().empty());
        image->gameObject()->SetActive(false);
    }
}

// One image goes through all the changes in turn, first with the values it already has, then with
// different ones.
TEST_F(AdvancedImageMesh, SettingsMarkTheMeshDirtyOnlyWhenTheyChange) {
    AdvancedImage* image = MakeAdvanced({24, 24}, Framed());
    // A new image starts dirty, so the flag has to be cleared before the setters can be judged by
    // it.
    image->RebuildIfDirty();
    // These are the default values of a new image, so setting them again is no change.
    const std::vector<std::pair<const char*, std::function<void()>>> same = {
        {"enabledPopulateMesh", [&] { image->SetEnabledPopulateMesh(true); }},
        {"IsUseSpriteMesh", [&] { image->SetIsUseSpriteMesh(false); }},
        {"horizontalMirror", [&] { image->SetHorizontalMirror(false); }},
        {"verticalMirror", [&] { image->SetVerticalMirror(false); }},
        {"fillBorders", [&] { image->SetFillBorders(Vector4()); }},
    };
    // No rebuild is needed between these calls, because none of them may set the flag.
    for (const auto& [name, set] : same) {
        set();
        EXPECT_FALSE(image->verticesDirty()) << name;
    }
    const std::vector<std::pair<const char*, std::function<void()>>> changed = {
        {"enabledPopulateMesh", [&] { image->SetEnabledPopulateMesh(false); }},
        {"IsUseSpriteMesh", [&] { image->SetIsUseSpriteMesh(true); }},
        {"horizontalMirror", [&] { image->SetHorizontalMirror(true); }},
        {"verticalMirror", [&] { image->SetVerticalMirror(true); }},
        {"fillBorders", [&] { image->SetFillBorders(Vector4(0.1f, 0, 0, 0)); }},
    };
    for (const auto& [name, set] : changed) {
        set();
        EXPECT_TRUE(image->verticesDirty()) << name;
        // Clears the flag again, or the next setter would pass on what this one left behind. It
        // has to work even though the first change has switched the mesh off.
        image->RebuildIfDirty();
    }
    // The changes add up on the same image, so this also shows that no setter has reset another's
    // value.
    EXPECT_FALSE(image->enabledPopulateMesh());
    EXPECT_TRUE(image->IsUseSpriteMesh());
    EXPECT_TRUE(image->horizontalMirror());
    EXPECT_TRUE(image->verticalMirror());
    EXPECT_EQ(image->fillBorders(), Vector4(0.1f, 0, 0, 0));
}

} // namespace
} // namespace advanced_image_test
