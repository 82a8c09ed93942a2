/*
 * Checks the geometry that images, rounded corners and text produce by reading back vertices and
 * indices rather than rendered pixels. A test sets properties on a component, calls RebuildIfDirty
 * so that the mesh catches up, then compares vertex counts, edge positions, texture coordinates or
 * covered area with values worked out by hand. Area and Centroid reduce a triangle list to numbers
 * that do not depend on how a shape was split into triangles. The fixture supplies a canvas and a
 * 30 x 30 texture, on which ten-pixel borders fall at thirds.
 */
#include <cmath>
#include <set>

#include "UiTestSupport.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/RoundedCorners.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

// Halves the absolute cross product of two edges per triangle, so winding order does not matter.
// An overlap is counted twice and a gap not at all, so either one shifts the total.
float Area(const Graphic* g) {
    const auto& v = g->vertices();
    const auto& idx = g->indices();
    float area = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        Vector3 a = v[idx[t]].position, b = v[idx[t + 1]].position, c = v[idx[t + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// Weights each triangle's centre by its area, so a finer split of the same shape gives the same
// point. A mesh without area yields (0, 0) instead of a division by zero, which looks the same as
// a centred shape; callers have to rule that case out first.
Vector2 Centroid(const Graphic* g) {
    const auto& v = g->vertices();
    const auto& idx = g->indices();
    Vector2 sum;
    float total = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        Vector3 a = v[idx[t]].position, b = v[idx[t + 1]].position, c = v[idx[t + 2]].position;
        float area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        sum += Vector2((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3) * area;
        total += area;
    }
    return total > 0 ? sum / total : Vector2();
}

class Meshes : public UiFixture {
protected:
    void SetUp() override {
        canvas = MakeCanvas("Canvas");
        texture = std::make_shared<Texture2D>(30, 30);
    }
    // The default border of zero gives a plain sprite for the filled images; the sliced tests pass
    // 10 on each side.
    std::shared_ptr<Sprite> MakeSprite(Vector4 border = Vector4()) {
        // 100 pixels per unit on a canvas of 100 reference pixels per unit: one sprite pixel per canvas unit.
        return Sprite::Create(texture, Rect(0, 0, 30, 30), Vector2(0.5f, 0.5f), 100, 0, SpriteMeshType::FullRect, border);
    }
    Image* MakeSized(Vector2 size, std::shared_ptr<Sprite> sprite) {
        Image* image = MakeImage("Image", canvas, {0, 0}, size);
        image->SetSprite(std::move(sprite));
        return image;
    }
    Canvas* canvas = nullptr;
    std::shared_ptr<Texture2D> texture;
};

TEST_F(Meshes, SlicedImageKeepsItsBordersAndDropsTheCentreOnRequest) {
    Image* image = MakeSized({100, 60}, MakeSprite(Vector4(10, 10, 10, 10)));
    image->SetType(Image::Type::Sliced);
    image->RebuildIfDirty();
    // Nine quads of a 3 x 3 grid with four vertices each: quads do not share vertices.
    ASSERT_EQ(image->vertices().size(), 36u);
    // Sets fold the repeated columns together. Rounding to thousandths first keeps float noise
    // from splitting one column into two, and turns 10/30 into 0.333.
    std::set<float> xs, us;
    for (const UIVertex& v : image->vertices()) {
        xs.insert(std::round(v.position.x * 1000) / 1000);
        us.insert(std::round(v.uv0.x * 1000) / 1000);
    }
    EXPECT_EQ(xs, (std::set<float>{-50, -40, 40, 50}));
    EXPECT_EQ(us, (std::set<float>{0, 0.333f, 0.667f, 1}));

    image->SetFillCenter(false);
    image->RebuildIfDirty();
    // The middle quad is gone: 8 x 4 vertices. The hole is what the borders leave, 100 - 20 by 60
    // - 20.
    EXPECT_EQ(image->vertices().size(), 32u);
    EXPECT_NEAR(Area(image), 100 * 60 - 80 * 40, 1e-2);

    // Borders wider than the rect shrink in proportion: 15 units hold 7.5 + 7.5.
    image->rectTransform()->SetSizeDelta({15, 60});
    image->RebuildIfDirty();
    xs.clear();
    for (const UIVertex& v : image->vertices()) xs.insert(v.position.x);
    // The left border ends at -7.5 + 7.5 = 0, exactly where the right one starts, leaving -7.5, 0
    // and 7.5. These positions are not rounded, so the two inner columns must agree to the last
    // bit.
    EXPECT_EQ(xs.size(), 3u) << "the middle column collapsed";
    EXPECT_NEAR(*xs.begin(), -7.5f, 1e-4);
}

TEST_F(Meshes, FilledImageCoversItsFillAmount) {
    struct Case {
        const char* name;
        Image::FillMethod method;
        // The meaning of the number depends on the method: 0 is the left for Horizontal but the
        // bottom for Radial360, and 1 is the top for Vertical.
        int origin;
        bool clockwise;
        float amount;
        float areaFraction;
        Vector2 centroidSign; // which quarter the filled part leans to (0: centred on that axis)
    };
    // Radial amounts are chosen where the sweep ends on an edge, an axis or a diagonal of the
    // rect, so area equals amount even though the rect is not square. An eighth of Radial360 is
    // half of one 100 x 50 quarter: 2500 of 20000 units, or 0.125. A true 45 degree ray would
    // cover just 1250. A quarter of Radial180 is likewise half of the left 100 x 100 square, 5000
    // of 20000.
    const Case cases[] = {
        {"horizontal from the left", Image::FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {-1, 0}},
        {"vertical from the top", Image::FillMethod::Vertical, 1, true, 0.25f, 0.25f, {0, 1}},
        {"radial 360 half", Image::FillMethod::Radial360, 0, true, 0.5f, 0.5f, {-1, 0}},
        {"radial 360 first eighth, clockwise from the bottom", Image::FillMethod::Radial360, 0, true, 0.125f, 0.125f, {-1, -1}},
        {"radial 360 first eighth, counter-clockwise", Image::FillMethod::Radial360, 0, false, 0.125f, 0.125f, {1, -1}},
        {"radial 180 quarter from the bottom", Image::FillMethod::Radial180, 0, true, 0.25f, 0.25f, {-1, -1}},
        {"radial 90 half around the bottom left", Image::FillMethod::Radial90, 0, true, 0.5f, 0.5f, {-1, 1}},
        {"radial 360 full", Image::FillMethod::Radial360, 2, true, 1.0f, 1.0f, {0, 0}},
        {"nothing", Image::FillMethod::Radial360, 0, true, 0.0f, 0.0f, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image* image = MakeSized({200, 100}, MakeSprite());
        image->SetType(Image::Type::Filled);
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillClockwise(c.clockwise);
        image->SetFillAmount(c.amount);
        image->RebuildIfDirty();
        EXPECT_NEAR(Area(image) / (200 * 100), c.areaFraction, 1e-3);
        // An empty mesh has no centre and a full one leans nowhere, so the direction is checked
        // for partial fills alone.
        if (c.areaFraction > 0 && c.areaFraction < 1) {
            Vector2 centre = Centroid(image);
            for (int a = 0; a < 2; ++a) {
                // A zero sign asks for a centred axis; otherwise the product is positive when the
                // centre lies on the expected side, and it must be more than one unit off the
                // middle.
                if (c.centroidSign[a] == 0)
                    EXPECT_NEAR(centre[a], 0, 1e-2) << "axis " << a;
                else
                    EXPECT_GT(centre[a] * c.centroidSign[a], 1.0f) << "axis " << a;
            }
        }
        // The rect spans -100 to 100 and -50 to 50, mapped to 0 to 1. Filling therefore crops the
        // picture: at 0.3 from the left the cut edge is at x = -40 and reads the texture at 0.3,
        // not at 1.
        for (const UIVertex& v : image->vertices()) {
            EXPECT_NEAR(v.uv0.x, (v.position.x + 100) / 200, 1e-4) << "texture follows position";
            EXPECT_NEAR(v.uv0.y, (v.position.y + 50) / 100, 1e-4);
        }
    }
}

TEST_F(Meshes, RoundedCornersCutTheCornersOnly) {
    const float pi = 3.14159265f;
    struct Case {
        const char* name;
        std::function<void(RoundedCorners*)> set;
        Vector4 radii; // top-left, top-right, bottom-right, bottom-left
    };
    // The last case asks for 80 on a side of 100. Two such corners cannot fit, so 50 each is
    // expected, which turns the square into a circle.
    const Case cases[] = {
        {"one radius", [](RoundedCorners* r) { r->SetRadius(20); }, {20, 20, 20, 20}},
        {"bottom left only", [](RoundedCorners* r) { r->SetRadii({0, 0, 0, 40}); }, {0, 0, 0, 40}},
        {"too large for the side", [](RoundedCorners* r) { r->SetRadius(80); }, {50, 50, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image* image = MakeSized({100, 100}, MakeSprite(Vector4(10, 10, 10, 10)));
        image->SetType(Image::Type::Sliced);
        auto* rounded = image->gameObject()->AddComponent<RoundedCorners>();
        rounded->SetSegments(32);
        c.set(rounded);
        image->RebuildIfDirty();
        float cut = 0;
        // A corner loses its r x r square minus a quarter circle. For radius 20 that is 0.2146 x
        // 400, about 86 units, or 343 for four corners.
        for (int i = 0; i < 4; ++i) cut += (1 - pi / 4) * c.radii[i] * c.radii[i];
        // Straight segments only approximate the arc, hence a tolerance of 0.3 percent of the
        // square, 30 units.
        EXPECT_NEAR(Area(image), 100 * 100 - cut, 100 * 100 * 0.003f);
        // Every vertex lies inside the rounded outline: within its corner's circle where the corner is cut.
        const Vector2 centres[4] = {{-50 + c.radii.x, 50 - c.radii.x}, {50 - c.radii.y, 50 - c.radii.y},
                                    {50 - c.radii.z, -50 + c.radii.z}, {-50 + c.radii.w, -50 + c.radii.w}};
        // Same corner order as radii and centres; the three arrays are read with one index.
        const Vector2 signs[4] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (const UIVertex& v : image->vertices()) {
            Vector2 p(v.position.x, v.position.y);
            for (int i = 0; i < 4; ++i) {
                Vector2 d = p - centres[i];
                // A vertex belongs to a corner if it lies beyond that circle's centre on both
                // axes. With radius 0 the centre is the rect's own corner, so just a vertex
                // outside the rect gets here, and it fails.
                if (d.x * signs[i].x > 0 && d.y * signs[i].y > 0) {
                    EXPECT_LE(d.Magnitude(), c.radii[i] + 1e-3);
                }
            }
            // Sliced texture coordinates survive the cut: still between the sprite's edges.
            EXPECT_GE(v.uv0.x, -1e-5);
            EXPECT_LE(v.uv0.x, 1 + 1e-5);
        }
    }
}

TEST_F(Meshes, TextLaysOutWithFixedAdvances) {
    SceneObject* o = SceneObject::Create("Label");
    o->SetParent(canvas->gameObject(), false);
    o->AddComponent<RectTransform>()->SetSizeDelta({60, 100});
    auto* text = o->AddComponent<Text>();
    text->SetFont(std::make_shared<Font>("Body", 16)); // narrow characters advance half the size
    text->SetFontSize(20);
    text->SetText("<b>hello</b> world");
    // Eleven characters of "hello world" at half of size 20. The preferred width is that of the
    // unwrapped line, although the rect is just 60 wide.
    EXPECT_FLOAT_EQ(text->preferredWidth(), 11 * 10.0f) << "tags are not shown";
    auto lines = text->GetLines();
    ASSERT_EQ(lines.size(), 2u) << "wrapped between the words";
    EXPECT_EQ(lines[0].text, "hello");
    EXPECT_EQ(lines[1].text, "world");
    EXPECT_NEAR(text->preferredHeight(), 2 * text->lineHeight(20), 1e-4);
    text->RebuildIfDirty();
    // Five letters on each line; the space at the break gets no quad.
    EXPECT_EQ(text->vertices().size(), 10u * 4) << "one quad per visible character";

    // With rich text off the tags count as characters: 3 + 5 + 4 + 1 + 5 = 18.
    text->SetSupportRichText(false);
    EXPECT_FLOAT_EQ(text->preferredWidth(), 18 * 10.0f);

    text->SetSupportRichText(true);
    // Without wrapping the text stays on one line, so width limits the size: 11 characters at size
    // 10 take 55, at size 11 they take 60.5 and no longer fit. Rich text has to be back on, or 18
    // characters would be measured.
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    text->SetResizeTextForBestFit(true);
    text->resizeTextMinSize = 4;
    text->resizeTextMaxSize = 40;
    EXPECT_EQ(text->cachedFontSize(), 10) << "the largest size whose line fits the 60 wide rect";
}

} // namespace
} // namespace uitest
