// The trail's ribbon: vertex counts, the triangle order and colours, widths and the point limit.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/paint/KXScratchRender.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Four distinct colours let a vertex's role be read from its colour: upper edge, centre line,
// lower edge, and the two pointed ends.
const Color TOP(1, 0, 0, 1);
const Color MID(1, 1, 1, 1);
const Color BOTTOM(0, 0, 1, 1);
const Color ENDS(0.5f, 0, 0.5f, 1);

// Points along y = 0.5 from x = 0.1, 0.1 apart.
KXScratchRender Trail(int points, float width = 0.12f, float forward = 0.05f, float minWidth = 0.001f) {
    // SetProperties takes the bottom colour before the top one, and the 0.25 after the colours
    // becomes the z of the vertices. Points are added from left to right, so the newest one, the
    // head, is at the right.
    KXScratchRender r;
    r.SetProperties(nullptr, width, forward, BOTTOM, TOP, MID, 0.25f, 1, minWidth);
    for (int i = 0; i < points; ++i) r.AddNewPoint(Vector2(0.1f + 0.1f * i, 0.5f));
    return r;
}

void ExpectVertex(const KXScratchRender& r, int k, Vector2 at, const Color& colour) {
    const auto& v = r.vertexes()[static_cast<std::size_t>(k)];
    EXPECT_NEAR(v.position.x, at.x, 1e-5f) << "vertex " << k;
    EXPECT_NEAR(v.position.y, at.y, 1e-5f) << "vertex " << k;
    EXPECT_EQ(v.position.z, 0.25f) << "vertex " << k;
    EXPECT_EQ(v.color, colour) << "vertex " << k;
}

// Tail and head take 6 vertices each and every stretch between inner points takes 12, so n points
// give 12 x (n - 2). Two points give nothing to draw, and 15 give the same 120 as 12 because older
// points are dropped.
TEST(KXScratchRender, RibbonHoldsTwelveVerticesPerPointBeyondTwo) {
    struct Case {
        int points, vertices;
    };
    for (Case c : {Case{0, 0}, Case{2, 0}, Case{3, 12}, Case{4, 24}, Case{12, 120}, Case{15, 120}}) {
        SCOPED_TRACE(c.points);
        KXScratchRender r = Trail(c.points);
        EXPECT_EQ(r.BuildRibbon(), c.vertices);
        EXPECT_EQ(r.CanRender(), c.points > 2);
    }
}

TEST(KXScratchRender, ThreePointsDrawBothTailAndBothHeadHalves) {
    KXScratchRender r = Trail(3);
    ASSERT_EQ(r.BuildRibbon(), 12);
    // The half-width at point i is i x width / 12, here 0.12 / 12 = 0.01 at p1. The tip lies the
    // forward distance past the newest point, 0.3 + 0.05 = 0.35, and that point itself is no
    // vertex.
    const Vector2 p0(0.1f, 0.5f), p1(0.2f, 0.5f), l1(0.2f, 0.51f), r1(0.2f, 0.49f), tip(0.35f, 0.5f);
    const Vector2 at[12] = {p0, p1, l1, p1, tip, l1, p1, tip, r1, p0, p1, r1};
    const Color colour[12] = {ENDS, MID, TOP, MID, ENDS, TOP, MID, ENDS, BOTTOM, ENDS, MID, BOTTOM};
    for (int k = 0; k < 12; ++k) ExpectVertex(r, k, at[k], colour[k]);
}

TEST(KXScratchRender, TheMiddleWidensTowardTheNewestPoint) {
    KXScratchRender r = Trail(4);
    // The 24 vertices come as tail left 0 to 2, middle left 3 to 8, head left 9 to 11, head right
    // 12 to 14, middle right 15 to 20 and tail right 21 to 23.
    ASSERT_EQ(r.BuildRibbon(), 24);
    // h(1) = 0.01, h(2) = 0.02; after the tail's three: P1, P2, L1 and L1, L2, P2.
    const Vector2 p1(0.2f, 0.5f), p2(0.3f, 0.5f), l1(0.2f, 0.51f), l2(0.3f, 0.52f);
    ExpectVertex(r, 3, p1, MID);
    ExpectVertex(r, 4, p2, MID);
    ExpectVertex(r, 5, l1, TOP);
    ExpectVertex(r, 6, l1, TOP);
    ExpectVertex(r, 7, l2, TOP);
    ExpectVertex(r, 8, p2, MID);
    // Head left on P2, head right, then the right side mirrors: P1, P2, R1 and R1, R2, P2.
    ExpectVertex(r, 9, p2, MID);
    ExpectVertex(r, 10, Vector2(0.45f, 0.5f), ENDS);
    ExpectVertex(r, 11, l2, TOP);
    ExpectVertex(r, 14, Vector2(0.3f, 0.48f), BOTTOM);
    ExpectVertex(r, 15, p1, MID);
    ExpectVertex(r, 17, Vector2(0.2f, 0.49f), BOTTOM);
    ExpectVertex(r, 18, Vector2(0.2f, 0.49f), BOTTOM);
    ExpectVertex(r, 19, Vector2(0.3f, 0.48f), BOTTOM);
    ExpectVertex(r, 23, Vector2(0.2f, 0.49f), BOTTOM);
}

TEST(KXScratchRender, NarrowTrailsKeepTheMinimumWidth) {
    KXScratchRender r = Trail(3, 0.0001f, 0.05f, 0.004f);
    r.BuildRibbon();
    // The computed half-width, 0.0001 / 12, is below the minimum, so 0.004 is used as the
    // half-width itself and the edge lies at 0.504.
    ExpectVertex(r, 2, Vector2(0.2f, 0.504f), TOP);
}

TEST(KXScratchRender, KeepsTheTwelveNewestPoints) {
    KXScratchRender r;
    for (int i = 0; i < 15; ++i) r.AddNewPoint(Vector2(static_cast<float>(i), 0));
    ASSERT_EQ(r.points().size(), 12u);
    // lastIndex equals the number of points held, one more than the index of the newest point.
    EXPECT_EQ(r.lastIndex(), 12);
    EXPECT_EQ(r.points().front(), Vector2(3, 0));
    EXPECT_EQ(r.points().back(), Vector2(14, 0));
}

TEST(KXScratchRender, AStraightScratchHoldsTwelveEvenlySpacedPoints) {
    KXScratchRender r;
    r.IsUsed = true;
    r.AddNewPoint(Vector2(0.9f, 0.9f));
    r.AddScratch(Vector2(0.1f, 0.5f), Vector2(0.65f, 0.5f));
    // A straight scratch replaces whatever the trail held, here the point at 0.9, and releases it
    // from its owner. Both ends are included, so 12 points leave 11 gaps of 0.55 / 11 = 0.05.
    EXPECT_FALSE(r.IsUsed);
    ASSERT_EQ(r.points().size(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(r.points()[static_cast<std::size_t>(i)].x, 0.1f + 0.05f * i, 1e-6f);
        EXPECT_EQ(r.points()[static_cast<std::size_t>(i)].y, 0.5f);
    }
}

TEST(KXScratchRender, RepeatedPointsGiveNoNumbersThatAreNotNumbers) {
    KXScratchRender r;
    r.SetProperties(nullptr, 0.1f, 0.05f, BOTTOM, TOP, MID, 0, 1, 0.001f);
    // Coinciding points have no direction between them; scaling such a zero vector to unit length
    // would divide zero by zero and spread through the positions.
    for (int i = 0; i < 5; ++i) r.AddNewPoint(Vector2(0.5f, 0.5f));
    const int n = r.BuildRibbon();
    for (int k = 0; k < n; ++k) {
        EXPECT_TRUE(std::isfinite(r.vertexes()[static_cast<std::size_t>(k)].position.x));
        EXPECT_TRUE(std::isfinite(r.vertexes()[static_cast<std::size_t>(k)].position.y));
    }
}

} // namespace
