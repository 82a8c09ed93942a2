/*
 * Adds physics components by type name once RegisterPhysicsTypes has run, and checks that each has
 * the right type and that an unknown name gives null.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace physics_test;

TEST_F(PhysicsTest, TypesAreMadeByNameAndWorkAtOnce) {
    RegisterPhysicsTypes();
    SceneObject* o = Make("named");
    auto* box = dynamic_cast<BoxCollider2D*>(o->AddComponent("BoxCollider2D"));
    ASSERT_NE(box, nullptr);
    // No step runs in between: the collider answers queries as soon as it is added.
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(0.4f, 0.4f)), box);
    EXPECT_NE(dynamic_cast<SphereCollider*>(o->AddComponent("SphereCollider")), nullptr);
    EXPECT_NE(dynamic_cast<Rigidbody*>(o->AddComponent("Rigidbody")), nullptr);
    EXPECT_EQ(o->AddComponent("NoSuchCollider"), nullptr);
}
