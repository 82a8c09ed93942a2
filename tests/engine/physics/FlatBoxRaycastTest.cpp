// A box collider flat along one axis is a rectangle that rays hit; flat along two it is nothing.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

using namespace physics_test;

namespace {

// Gives each test a runtime of its own through the shared fixture.
class FlatBoxRaycast : public PhysicsTest {};

TEST_F(FlatBoxRaycast, RaysHitARectangleAndPassBesideIt) {
    struct Case {
        const char* name;
        Vector3 size;
        Ray ray;
        bool hits;
        float distance;
    };
    // The two hits start 5 units in front of and behind the plane z = 0, so both measure 5. At x =
    // 3 the ray is past the half width of 2. The last box has no height, so no area is left to
    // hit.
    const Case cases[] = {
        {"through the face", Vector3(4, 4, 0), Ray({0, 0, -5}, {0, 0, 1}), true, 5},
        {"from behind", Vector3(4, 4, 0), Ray({1, 1, 5}, {0, 0, -1}), true, 5},
        {"beside it", Vector3(4, 4, 0), Ray({3, 0, -5}, {0, 0, 1}), false, 0},
        {"along its plane", Vector3(4, 4, 0), Ray({-5, 0, 0}, {1, 0, 0}), false, 0},
        {"flat along two axes", Vector3(4, 0, 0), Ray({0, 0, -5}, {0, 0, 1}), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = Make("plane");
        auto* box = o->AddComponent<BoxCollider>();
        box->size = c.size;
        RaycastHit hit;
        EXPECT_EQ(Physics::Raycast(c.ray, hit, 100), c.hits);
        if (c.hits) {
            EXPECT_EQ(hit.collider.Get(), box);
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        }
        // The next case puts its box at the same origin, so a leftover one could answer in its
        // place.
        Object::DestroyImmediate(o);
    }
}

} // namespace
