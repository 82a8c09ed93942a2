// Points exactly on a shape's boundary count as inside it, for the point query and the geometry below it.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Geometry2D.h"
#include "engine/physics/Physics2D.h"

using namespace physics_test;

namespace {

class PointOnEdge : public PhysicsTest {};

TEST_F(PointOnEdge, APointOnACirclesEdgeOverlapsIt) {
    auto* circle = Make("circle")->AddComponent<CircleCollider2D>();
    circle->radius = 1.0f;
    // These points lie at exactly radius 1 with no rounding in the coordinates, so the test fails
    // if the comparison leaves the boundary out.
    for (Vector2 p : {Vector2(1, 0), Vector2(-1, 0), Vector2(0, 1), Vector2(0, -1)}) {
        EXPECT_EQ(Physics2D::OverlapPoint(p), circle) << p.x << "," << p.y;
        // The same point goes straight to the geometry, which tells a fault there from one in the
        // query.
        EXPECT_TRUE(Geometry2D::ContainsPoint(Shape2D::Circle(Vector2(0, 0), 1.0f), p)) << p.x << "," << p.y;
    }
    // Just 0.001 outside is a miss, which bounds any tolerance.
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(1.001f, 0)), nullptr);
    EXPECT_FALSE(Geometry2D::ContainsPoint(Shape2D::Circle(Vector2(0, 0), 1.0f), Vector2(0, 1.001f)));
}

TEST_F(PointOnEdge, APointOnABoxsEdgeOverlapsIt) {
    auto* box = Make("box")->AddComponent<BoxCollider2D>();
    box->size = Vector2(2, 2);
    // A size of 2 puts the sides at 1 and -1. The points cover side centres, an off-centre point
    // and a corner.
    for (Vector2 p : {Vector2(1, 0), Vector2(-1, 0.5f), Vector2(1, 1), Vector2(0, -1)})
        EXPECT_EQ(Physics2D::OverlapPoint(p), box) << p.x << "," << p.y;
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(1.001f, 0)), nullptr);
}

} // namespace
