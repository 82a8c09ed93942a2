/*
 * Puts the 2D queries through a table of shapes, each with a point inside, a point outside and a
 * ray whose entry distance is known. The parameterised tests build one shape per run and try the
 * query kinds and filters on it. The plain tests cover what a single shape cannot show: the order
 * of results, moved colliders, open edges and bad outlines. Nothing here steps the runtime, so a
 * query has to see colliders as soon as they are made, moved or changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsTestSupport.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"

using namespace physics_test;

namespace {

struct ShapeCase {
    const char* name;
    // Called inside the test, because the table is built before any runtime exists. It receives
    // the object so that a case can also turn or scale it.
    std::function<Collider2D*(SceneObject*)> make;
    Vector2 inside;
    Vector2 outside;    // near the shape (inside its bounds where it is not a box) but not in it
    Vector2 rayOrigin;
    Vector2 rayDirection;
    float rayDistance;  // where that ray enters the shape
};

// The outside points are chosen to catch a test of bounds alone. (0.4, 0.4) is 0.57 from the
// circle's centre, beyond its radius of 0.5. The capsule's upper cap is centred at (0, 1) with
// radius 0.5, and (0.45, 1.45) is 0.64 from there.
const ShapeCase SHAPES[] = {
    {"Box",
     [](SceneObject* o) {
         auto* b = o->AddComponent<BoxCollider2D>();
         b->size = Vector2(2.0f, 1.0f);
         return b;
     },
     {0.9f, 0.4f}, {1.1f, 0.0f}, {-5.0f, 0.0f}, {1.0f, 0.0f}, 4.0f},
    {"BoxWithOffset",
     [](SceneObject* o) {
         auto* b = o->AddComponent<BoxCollider2D>();
         b->offset = Vector2(3.0f, 0.0f);
         return b;
     },
     {3.4f, 0.0f}, {0.0f, 0.0f}, {-5.0f, 0.0f}, {1.0f, 0.0f}, 7.5f},
    {"RotatedBox",
     [](SceneObject* o) {
         // Turned by 45 degrees, the box reaches sqrt(2) ~ 1.41 along x, so (1.3, 0) is now
         // inside. (0.9, 0.9) would be in the unturned box but is outside this one.
         o->transform()->SetEulerAngles(Vector3(0.0f, 0.0f, 45.0f));
         auto* b = o->AddComponent<BoxCollider2D>();
         b->size = Vector2(2.0f, 2.0f);
         return b;
     },
     {1.3f, 0.0f}, {0.9f, 0.9f}, {-5.0f, 0.0f}, {1.0f, 0.0f}, 5.0f - std::sqrt(2.0f)},
    {"Circle",
     [](SceneObject* o) { return o->AddComponent<CircleCollider2D>(); },
     {0.3f, 0.3f}, {0.4f, 0.4f}, {-5.0f, 0.0f}, {1.0f, 0.0f}, 4.5f},
    {"ScaledCircle",
     [](SceneObject* o) {
         // Doubles the default radius of 0.5, so the ray from y = 5 enters at y = 1, after 4
         // units.
         o->transform()->SetLocalScale(Vector3(2.0f, 2.0f, 1.0f));
         return o->AddComponent<CircleCollider2D>();
     },
     {0.9f, 0.0f}, {0.8f, 0.8f}, {0.0f, 5.0f}, {0.0f, -1.0f}, 4.0f},
    {"ConcavePolygon",
     [](SceneObject* o) {
         auto* p = o->AddComponent<PolygonCollider2D>();
         // The ray at y = 1.5 crosses the notch and meets the wall at x = 1, after 4 units. A
         // convex hull would be hit at x = 1.5, after 3.5.
         p->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}); // an L: the notch is the top right
         return p;
     },
     {0.5f, 1.5f}, {1.5f, 1.5f}, {5.0f, 1.5f}, {-1.0f, 0.0f}, 4.0f},
    {"Capsule",
     [](SceneObject* o) {
         auto* c = o->AddComponent<CapsuleCollider2D>();
         c->size = Vector2(1.0f, 3.0f);
         return c;
     },
     {0.0f, 1.2f}, {0.45f, 1.45f}, {0.0f, -5.0f}, {0.0f, 1.0f}, 3.5f},
};

class Shape2DQueries : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(Shape2DQueries, PointCircleAreaRayAndTouch) {
    const ShapeCase& c = GetParam();
    SceneObject* o = Make("shape");
    Collider2D* col = c.make(o);

    EXPECT_EQ(Physics2D::OverlapPoint(c.inside), col);
    EXPECT_EQ(Physics2D::OverlapPoint(c.outside), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle(c.inside, 0.01f), col);
    EXPECT_EQ(Physics2D::OverlapArea(c.inside - Vector2(0.01f, 0.01f), c.inside + Vector2(0.01f, 0.01f)), col);
    EXPECT_EQ(Physics2D::OverlapCircle(Vector2(50, 50), 1.0f), nullptr);

    RaycastHit2D hit = Physics2D::Raycast(c.rayOrigin, c.rayDirection);
    // Fatal, so that the checks below never read an empty hit.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider.Get(), col);
    EXPECT_NEAR(hit.distance, c.rayDistance, 1e-4f);
    // The normal faces back towards the ray's origin.
    EXPECT_LT(Vector2::Dot(hit.normal, c.rayDirection), 0.0f);
    EXPECT_NEAR(hit.normal.Magnitude(), 1.0f, 1e-4f);
    // A ray 0.01 too short misses, and so does one pointing away: the line is not searched
    // backwards.
    EXPECT_FALSE(Physics2D::Raycast(c.rayOrigin, c.rayDirection, c.rayDistance - 0.01f));
    EXPECT_FALSE(Physics2D::Raycast(c.rayOrigin, -c.rayDirection));

    // A ray that starts inside answers distance 0; a zero-length cast finds what holds the point.
    RaycastHit2D start = Physics2D::Raycast(c.inside, Vector2::zero);
    ASSERT_TRUE(start);
    EXPECT_EQ(start.distance, 0.0f);

    // This ray runs along z and meets the shape in its own plane, z = 0, 10 units from its start.
    RaycastHit2D touch = Physics2D::GetRayIntersection(Ray(Vector3(c.inside.x, c.inside.y, -10.0f), Vector3::forward));
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch.collider.Get(), col);
    EXPECT_NEAR(touch.distance, 10.0f, 1e-4f);
    EXPECT_FALSE(Physics2D::GetRayIntersection(Ray(Vector3(c.outside.x, c.outside.y, -10.0f), Vector3::forward)));
}

TEST_P(Shape2DQueries, LayerMaskDepthAndTriggerFilters) {
    const ShapeCase& c = GetParam();
    // The depth filters compare the object's z, here 5, while the 2D position stays that of the
    // table.
    SceneObject* o = Make("shape", Vector3(0.0f, 0.0f, 5.0f));
    Collider2D* col = c.make(o);
    o->layer = 8;

    EXPECT_EQ(Physics2D::OverlapPoint(c.inside, 1 << 8), col);
    EXPECT_EQ(Physics2D::OverlapPoint(c.inside, ~(1 << 8)), nullptr);
    EXPECT_FALSE(Physics2D::Raycast(c.rayOrigin, c.rayDirection, Physics2D::POS_INF, 1 << 3));

    EXPECT_EQ(Physics2D::OverlapPoint(c.inside, -1, 4.0f, 6.0f), col);
    EXPECT_EQ(Physics2D::OverlapPoint(c.inside, -1, 0.0f, 4.0f), nullptr);
    // With only a minimum given, the range is open upwards, and 5 lies below 5.5.
    EXPECT_EQ(Physics2D::OverlapPoint(c.inside, -1, 5.5f), nullptr);
    EXPECT_FALSE(Physics2D::Raycast(c.rayOrigin, c.rayDirection, Physics2D::POS_INF, -1, 6.0f, 9.0f));
    // Both ends of the depth range are inclusive.
    EXPECT_TRUE(Physics2D::Raycast(c.rayOrigin, c.rayDirection, Physics2D::POS_INF, -1, 5.0f, 5.0f));

    col->isTrigger = true;
    EXPECT_EQ(Physics2D::OverlapPoint(c.inside), col);
    Physics2D::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics2D::OverlapPoint(c.inside), nullptr);
    EXPECT_FALSE(Physics2D::Raycast(c.rayOrigin, c.rayDirection));
    // The setting is static and outlasts the test, so it is put back for the tests that follow.
    Physics2D::SetQueriesHitTriggers(true);

    col->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint(c.inside), nullptr);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, Shape2DQueries, ::testing::ValuesIn(SHAPES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, AllQueriesSortByDepthAndDistance) {
    auto* back = Make("back", Vector3(0, 0, 2))->AddComponent<CircleCollider2D>();
    auto* front = Make("front", Vector3(0, 0, -1))->AddComponent<CircleCollider2D>();
    auto* far = Make("far", Vector3(3, 0, 0))->AddComponent<CircleCollider2D>();

    EXPECT_EQ(Physics2D::OverlapPointAll(Vector2::zero), (std::vector<Collider2D*>{front, back}));
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2::zero), front);
    // Overlap results are ordered by z alone: -1, 0, 2. The circle spans x from 0.4 to 2.6 and so
    // reaches all three.
    EXPECT_EQ(Physics2D::OverlapCircleAll(Vector2(1.5f, 0), 1.1f), (std::vector<Collider2D*>{front, far, back}));

    // Rays order by distance first and use depth only for ties: front and back both start at 4.5,
    // far at 7.5.
    auto hits = Physics2D::RaycastAll(Vector2(-5, 0), Vector2::right);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider.Get(), front); // same distance as back, nearer the camera
    EXPECT_EQ(hits[1].collider.Get(), back);
    EXPECT_EQ(hits[2].collider.Get(), far);
    EXPECT_NEAR(hits[2].distance, 7.5f, 1e-4f);
    EXPECT_EQ(Physics2D::Linecast(Vector2(-5, 0), Vector2(-4.6f, 0)).collider.Get(), nullptr);

    // The ray runs along z at x = 0, so it passes far by. It meets front at z = -1 after 9 units
    // and back at z = 2 after 12, both beyond the limit of 5 used last.
    auto touches = Physics2D::GetRayIntersectionAll(Ray(Vector3(0, 0, -10), Vector3::forward));
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].collider.Get(), front);
    EXPECT_NEAR(touches[0].distance, 9.0f, 1e-4f);
    EXPECT_EQ(touches[1].collider.Get(), back);
    EXPECT_TRUE(Physics2D::GetRayIntersectionAll(Ray(Vector3(0, 0, -10), Vector3::forward), 5.0f).empty());
}

TEST_F(PhysicsTest, QueriesFollowTransformsMovedByCode) {
    SceneObject* o = Make("mover");
    auto* box = o->AddComponent<BoxCollider2D>();
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2::zero), box);
    o->transform()->SetPosition(Vector3(10, 0, 0));
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2::zero), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(10.2f, 0.2f)), box);
    // A size changed after earlier queries has to count as well: the half width of 2 now reaches x
    // = 12.
    box->size = Vector2(4, 4);
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(11.9f, 0)), box);
    o->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(10, 0)), nullptr);
}

TEST_F(PhysicsTest, EdgeColliderIsFoundByRaysOnly) {
    auto* edge = Make("edge")->AddComponent<EdgeCollider2D>();
    edge->points = {Vector2(-1, 0), Vector2(1, 0), Vector2(1, 2)};
    RaycastHit2D down = Physics2D::Raycast(Vector2(0, 3), Vector2::down);
    ASSERT_TRUE(down);
    EXPECT_NEAR(down.distance, 3.0f, 1e-4f);
    EXPECT_NEAR(down.normal.y, 1.0f, 1e-4f);
    RaycastHit2D side = Physics2D::Raycast(Vector2(3, 1), Vector2::left);
    ASSERT_TRUE(side);
    EXPECT_NEAR(side.distance, 2.0f, 1e-4f);
    // An open line has no interior, so even a point on it finds nothing. A circle does, since its
    // radius of 0.2 spans the gap of 0.1 to the line.
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(0, 0)), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle(Vector2(0, 0.1f), 0.2f), edge);
}

TEST_F(PhysicsTest, PolygonPathsAndBadInput) {
    auto* poly = Make("poly")->AddComponent<PolygonCollider2D>();
    poly->SetPathCount(2);
    poly->SetPath(0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    poly->SetPath(1, {{5, 5}, {6, 5}, {6, 6}});
    EXPECT_EQ(poly->GetTotalPointCount(), 7);
    // The second path is a separate piece of the same collider.
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(5.9f, 5.1f)), poly);
    // An index past the last path gives an empty path.
    EXPECT_TRUE(poly->GetPath(7).empty());

    // Degenerate and non-finite outlines give no shape rather than a crash.
    poly->SetPathCount(1);
    // Three points on one line enclose no area.
    poly->SetPath(0, {{0, 0}, {1, 1}, {2, 2}});
    EXPECT_EQ(poly->shapeCount(), 0);
    poly->SetPath(0, {{0, 0}, {NAN, 0}, {1, 1}});
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(0.5f, 0.2f)), nullptr);
    // A ray with a NaN origin or a negative length finds nothing.
    EXPECT_FALSE(Physics2D::Raycast(Vector2(NAN, 0), Vector2::right));
    EXPECT_FALSE(Physics2D::Raycast(Vector2(-5, 0), Vector2::right, -1.0f));
}

} // namespace
