/*
 * Tests the simple shapes: float and integer rectangles, axis-aligned boxes, planes and rays. Much
 * of it fixes what happens on a boundary, and the shapes differ: rectangles leave out their
 * maximum edges and do not overlap by touching, while boxes include their faces and do intersect
 * by touching. The ray tests rely on directions being normalised, so hit distances are true
 * lengths. Box and plane queries also differ in what they leave in the output distance when there
 * is no hit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathAssertions.h"
#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Ray2D.h"
#include "engine/math/Rect.h"
#include "engine/math/RectInt.h"

using namespace engine;
using mathtest::Near;

TEST(RectContains, MinEdgesInMaxEdgesOut) {
    // The arguments are x, y, width and height, so this spans 10 to 40 and 20 to 60.
    const Rect r(10, 20, 30, 40);
    struct Case {
        Vector2 point;
        bool inside;
    } cases[] = {
        {{10, 20}, true}, {{39.999f, 59.999f}, true}, {{40, 30}, false}, {{20, 60}, false},
        {{9.999f, 30}, false}, {{25, 19.999f}, false}, {{25, 40}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(mathtest::Show(c.point));
        EXPECT_EQ(r.Contains(c.point), c.inside);
    }
    // A rectangle drawn backwards holds points only when asked to allow it.
    const Rect inverted(40, 60, -30, -40);
    EXPECT_FALSE(inverted.Contains(Vector2(25, 40)));
    EXPECT_TRUE(inverted.Contains(Vector2(25, 40), true));
    // With negative sizes the starting corner (40, 60) is the included one and the far corner (10,
    // 20) is left out, so the rule follows the origin and not the smaller coordinate.
    EXPECT_TRUE(inverted.Contains(Vector2(40, 60), true));
    EXPECT_FALSE(inverted.Contains(Vector2(10, 20), true));
}

TEST(RectEdges, SettersKeepTheOppositeEdge) {
    Rect r(10, 20, 30, 40);
    // The right edge stays at 40, so the width grows from 30 to 40.
    r.SetXMin(0);
    EXPECT_EQ(r, Rect(0, 20, 40, 40));
    r.SetYMax(100);
    EXPECT_EQ(r, Rect(0, 20, 40, 80));
    r.SetMin(Vector2(5, 30));
    EXPECT_EQ(r.max(), Vector2(40, 100));
    // Setting the centre moves the rectangle without resizing it. The size is what the earlier
    // steps left: 40 - 5 = 35 by 100 - 30 = 70.
    r.SetCenter(Vector2(0, 0));
    EXPECT_EQ(r.center(), Vector2(0, 0));
    EXPECT_EQ(r.size(), Vector2(35, 70));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
}

TEST(RectOverlaps, TouchingIsNotOverlapping) {
    const Rect a(0, 0, 10, 10);
    EXPECT_TRUE(a.Overlaps(Rect(5, 5, 10, 10)));
    EXPECT_FALSE(a.Overlaps(Rect(10, 0, 5, 5)));
    EXPECT_FALSE(a.Overlaps(Rect(0, -5, 5, 5)));
    EXPECT_TRUE(a.Overlaps(Rect(-1, -1, 20, 20)));
    // Starts at 15 and runs back to 5 on both axes, so it covers part of a only once its edges are
    // put in order.
    const Rect backwards(15, 15, -10, -10);
    EXPECT_FALSE(a.Overlaps(backwards));
    EXPECT_TRUE(a.Overlaps(backwards, true));
}

TEST(RectNormalized, MapsAndClamps) {
    const Rect r(10, 20, 30, 40);
    EXPECT_EQ(Rect::NormalizedToPoint(r, Vector2(0.5f, 0.25f)), Vector2(25, 30));
    // Fractions outside 0 to 1 are clamped, so the point never leaves the rectangle: (2, -1) lands
    // on the corner (40, 20).
    EXPECT_EQ(Rect::NormalizedToPoint(r, Vector2(2, -1)), Vector2(40, 20));
    EXPECT_EQ(Rect::PointToNormalized(r, Vector2(25, 30)), Vector2(0.5f, 0.25f));
    EXPECT_EQ(Rect::PointToNormalized(r, Vector2(0, 100)), Vector2(0, 1));
}

TEST(RectIntArea, ContainsAndClamps) {
    RectInt r(0, 0, 4, 3);
    // With a width of 4 and a height of 3, (3, 2) is the last cell inside.
    EXPECT_TRUE(r.Contains(Vector2Int(3, 2)));
    EXPECT_FALSE(r.Contains(Vector2Int(4, 2)));
    EXPECT_TRUE(r.Overlaps(RectInt(3, 2, 5, 5)));
    EXPECT_FALSE(r.Overlaps(RectInt(4, 0, 1, 1)));
    RectInt big(-2, 1, 10, 10);
    // The clamped area is the part common to both: x from -2..8 to 0..4 and y from 1..11 to 1..3.
    // That leaves a height of 2.
    big.ClampToBounds(r);
    EXPECT_EQ(big, RectInt(0, 1, 4, 2));
}

TEST(BoundsShape, MinMaxEncapsulateExpand) {
    // The constructor takes the centre and the full size; extents hold half the size.
    Bounds b(Vector3(1, 2, 3), Vector3(2, 4, 6));
    EXPECT_EQ(b.extents, Vector3(1, 2, 3));
    EXPECT_EQ(b.min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.max(), Vector3(2, 4, 6));
    b.Encapsulate(Vector3(-2, 1, 7));
    EXPECT_EQ(b.min(), Vector3(-2, 0, 0));
    EXPECT_EQ(b.max(), Vector3(2, 4, 7));
    // This box spans 9 to 11 in x and -1 to 1 in y and z, so it also lowers the minimum to (-2,
    // -1, -1), which the next check builds on.
    b.Encapsulate(Bounds(Vector3(10, 0, 0), Vector3(2, 2, 2)));
    EXPECT_EQ(b.max(), Vector3(11, 4, 7));
    // The amount is added to the whole size, so each face moves by 1 and the minimum goes to (-3,
    // -2, -2).
    b.Expand(2);
    EXPECT_EQ(b.min(), Vector3(-3, -2, -2));
    b.SetMinMax(Vector3(0, 0, 0), Vector3(4, 4, 4));
    EXPECT_EQ(b.center, Vector3(2, 2, 2));
    EXPECT_TRUE(b.Contains(Vector3(4, 4, 4)));
    EXPECT_TRUE(b.Contains(Vector3(0, 2, 2)));
    EXPECT_FALSE(b.Contains(Vector3(4.01f, 2, 2)));
    // This box starts at x = 4, exactly on the face, and touching counts. The next one starts at
    // 4.5 and misses.
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(5, 2, 2), Vector3(2, 2, 2))));
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(5.5f, 2, 2), Vector3(2, 2, 2))));
    // Each coordinate is clamped on its own, so a point already inside comes back unchanged.
    EXPECT_EQ(b.ClosestPoint(Vector3(10, 2, -3)), Vector3(4, 2, 0));
    EXPECT_EQ(b.ClosestPoint(Vector3(1, 2, 3)), Vector3(1, 2, 3));
    // The point is 3 beyond the box in x, 4 in y and level in z.
    EXPECT_FLOAT_EQ(b.SqrDistance(Vector3(7, 8, 2)), 9.0f + 16.0f);
    EXPECT_EQ(b.SqrDistance(Vector3(1, 1, 1)), 0.0f);
}

TEST(BoundsIntersectRay, DistancesToTheFirstFace) {
    // Spans -1 to 1 in x and y and 9 to 11 in z. The distance is to the face where the ray enters,
    // so a ray starting at the centre reports -1: that face lies behind it.
    const Bounds box(Vector3(0, 0, 10), Vector3(2, 2, 2));
    struct Case {
        const char* name;
        Ray ray;
        bool hit;
        float distance;
    } cases[] = {
        {"straight on", Ray(Vector3::zero, Vector3::forward), true, 9},
        // Inside the x slab from 4 * sqrt(2) on, but the z slab only from 5 * sqrt(2).
        {"diagonal", Ray(Vector3(-5, 0, 4), Vector3(1, 0, 1)), true, 5 * std::sqrt(2.0f)},
        {"along a face", Ray(Vector3(1, 0, 0), Vector3::forward), true, 9},
        {"parallel outside", Ray(Vector3(1.5f, 0, 0), Vector3::forward), false, 0},
        {"pointing away", Ray(Vector3::zero, Vector3::back), false, 0},
        {"missing", Ray(Vector3::zero, Vector3(1, 0, 1)), false, 0},
        {"from inside", Ray(Vector3(0, 0, 10), Vector3::forward), true, -1},
        {"from behind the far face", Ray(Vector3(0, 0, 20), Vector3::back), true, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker value that shows a miss leaves the output alone.
        float distance = 123;
        EXPECT_EQ(box.IntersectRay(c.ray, distance), c.hit);
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-4f);
        } else {
            EXPECT_EQ(distance, 123.0f);
        }
    }
}

TEST(PlaneRaycast, AheadBehindAndParallel) {
    const Plane ground(Vector3::up, Vector3(0, 2, 0));
    struct Case {
        const char* name;
        Ray ray;
        bool hit;
        float enter;
    } cases[] = {
        {"down onto it", Ray(Vector3(0, 5, 0), Vector3::down), true, 3},
        {"slanted", Ray(Vector3(0, 5, 0), Vector3(1, -1, 0)), true, 3 * std::sqrt(2.0f)},
        {"from below", Ray(Vector3(3, -1, 0), Vector3::up), true, 3},
        {"pointing away", Ray(Vector3(0, 5, 0), Vector3::up), false, -3},
        {"parallel", Ray(Vector3(0, 5, 0), Vector3::right), false, 0},
        {"parallel inside", Ray(Vector3(0, 2, 0), Vector3::right), false, 0},
        {"starting on it", Ray(Vector3(0, 2, 0), Vector3::down), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlike the box test, the plane writes the distance on a miss too: -3 when the plane lies
        // behind the ray and 0 when they are parallel. A ray starting on the plane also gets 0 and
        // counts as no hit.
        float enter = 123;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-4f);
        if (c.hit) {
            EXPECT_NEAR(ground.GetDistanceToPoint(c.ray.GetPoint(enter)), 0.0f, 1e-4f);
        }
    }
}

TEST(PlaneShape, SidesDistancesAndFlip) {
    Plane p(Vector3(0, 0, 2), Vector3(0, 0, 5));
    EXPECT_EQ(p.normal, Vector3::forward);
    // The normal is scaled to length 1 first, then the distance is the negated dot product of the
    // normal with the point: -(1 * 5).
    EXPECT_EQ(p.distance, -5.0f);
    EXPECT_EQ(p.GetDistanceToPoint(Vector3(1, 1, 8)), 3.0f);
    EXPECT_TRUE(p.GetSide(Vector3(0, 0, 6)));
    // A point on the plane is not on its positive side.
    EXPECT_FALSE(p.GetSide(Vector3(0, 0, 5)));
    EXPECT_TRUE(p.SameSide(Vector3(0, 0, 1), Vector3(9, 9, 2)));
    EXPECT_EQ(p.ClosestPointOnPlane(Vector3(1, 2, 9)), Vector3(1, 2, 5));
    // Flipping reverses the normal and the sign of the distance together, so the plane stays in
    // place and only its sides swap.
    p.Flip();
    EXPECT_EQ(p.GetDistanceToPoint(Vector3(1, 1, 8)), -3.0f);
    // Clockwise as seen from -z faces the normal back at the viewer.
    Plane three(Vector3(0, 0, 1), Vector3(0, 1, 1), Vector3(1, 0, 1));
    // The edges from the first point are up and right, and up cross right is back. Swapping two
    // points would turn the normal round.
    EXPECT_EQ(three.normal, Vector3::back);
    EXPECT_NEAR(three.GetDistanceToPoint(Vector3(5, 5, 1)), 0.0f, 1e-6f);
}

TEST(RayShape, DirectionIsNormalised) {
    Ray r(Vector3(1, 0, 0), Vector3(0, 0, 10));
    // The direction came in with length 10. Because it is normalised, GetPoint(2) moves 2 units
    // and not 20.
    EXPECT_EQ(r.direction, Vector3::forward);
    EXPECT_EQ(r.GetPoint(2), Vector3(1, 0, 2));
    // (3, 4) has length 5, so going 5 along it from (0, 1) gives (3, 5).
    Ray2D r2(Vector2(0, 1), Vector2(3, 4));
    EXPECT_TRUE(Near(r2.GetPoint(5), Vector2(3, 5)));
}
