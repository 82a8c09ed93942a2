/*
 * Checks 3D physics queries against colliders whose answers can be worked out by hand. A table of
 * shapes, each with a ray, the expected hit and two probe points, feeds one parameterised suite,
 * so each row gets both the geometry test and the filter test. Separate tests cover several
 * colliders on one ray, mesh faces and degenerate input. Query settings are static on Physics, so
 * a test that flips one sets it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "PhysicsTestSupport.h"
#include "engine/assets/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

using namespace physics_test;

namespace {

// A 2 by 2 square in the x-y plane facing -z (clockwise as seen from there), or a closed cube of side 2.
std::shared_ptr<Mesh> QuadMesh() {
    auto mesh = std::make_shared<Mesh>("quad");
    mesh->vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    // The shared edge runs from corner 0 to corner 2: triangle 0 covers the half with y above x,
    // triangle 1 the other. A ray at (0.5, 0.5) meets exactly that edge.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

std::shared_ptr<Mesh> CubeMesh() {
    auto mesh = std::make_shared<Mesh>("cube");
    mesh->vertices = {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1},
                      {-1, -1, 1},  {-1, 1, 1},  {1, 1, 1},  {1, -1, 1}};
    // Each face is wound clockwise as seen from outside, because rays skip triangles seen from
    // behind by default.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3,   // -z
                        7, 6, 5, 7, 5, 4,   // +z
                        4, 5, 1, 4, 1, 0,   // -x
                        3, 2, 6, 3, 6, 7,   // +x
                        1, 5, 6, 1, 6, 2,   // +y
                        4, 0, 3, 4, 3, 7}); // -y
    return mesh;
}

// The ray must meet the surface along its normal, since the test also expects ClosestPoint of the
// ray's origin to be the entry point.
struct ShapeCase {
    const char* name;
    std::function<Collider*(SceneObject*)> make;
    Ray ray;
    float distance;     // where the ray enters
    Vector3 normal;     // the surface normal there
    Vector3 nearPoint;  // a sphere of radius 0.1 here overlaps the collider
    Vector3 farPoint;   // and here does not
};

// In the first row the box is 1 wide, so its face at x = -0.5 is 4.5 from x = -5. A 0.1 sphere at
// 0.55 reaches in to 0.45 and touches; one at 0.65 stops at 0.55 and does not.
const ShapeCase SHAPES[] = {
    {"Box", [](SceneObject* o) { return o->AddComponent<BoxCollider>(); },
     Ray({-5, 0, 0}, {1, 0, 0}), 4.5f, {-1, 0, 0}, {0.55f, 0, 0}, {0.65f, 0, 0}},
    {"RotatedBoxWithCenter",
     [](SceneObject* o) {
         // The quarter turn carries the centre to (0, 1, 0), so the box spans y 0.5 to 1.5 and the
         // ray from y = 5 enters after 3.5.
         o->transform()->SetEulerAngles(Vector3(0, 0, 90));
         auto* b = o->AddComponent<BoxCollider>();
         b->center = Vector3(1, 0, 0); // local x is world y
         b->size = Vector3(1, 1, 1);
         return b;
     },
     Ray({0, 5, 0}, {0, -1, 0}), 3.5f, {0, 1, 0}, {0, 1.55f, 0}, {0, 0.35f, 0}},
    {"Sphere", [](SceneObject* o) { return o->AddComponent<SphereCollider>(); },
     Ray({0, 0, -5}, {0, 0, 1}), 4.5f, {0, 0, -1}, {0.35f, 0.35f, 0}, {0.5f, 0.5f, 0}},
    {"ScaledSphere",
     [](SceneObject* o) {
         // The radius follows the largest axis scale and the shape stays a sphere: 0.5 * 3 = 1.5
         // even along x, where the scale is 1.
         o->transform()->SetLocalScale(Vector3(1, 3, 1));
         return o->AddComponent<SphereCollider>();
     },
     Ray({-5, 0, 0}, {1, 0, 0}), 3.5f, {-1, 0, 0}, {1.55f, 0, 0}, {1.65f, 0, 0}},
    {"Capsule",
     [](SceneObject* o) {
         // Height includes the round ends, so the top is at 1.5 and the upper cap is centred at y
         // = 1. The far point is about 0.75 from that centre, beyond 0.5 + 0.1, though inside the
         // bounding box.
         auto* c = o->AddComponent<CapsuleCollider>();
         c->radius = 0.5f;
         c->height = 3.0f;
         return c;
     },
     Ray({0, 5, 0}, {0, -1, 0}), 3.5f, {0, 1, 0}, {0.55f, 0.9f, 0}, {0.45f, 1.4f, 0.45f}},
    {"CapsuleAlongX",
     [](SceneObject* o) {
         auto* c = o->AddComponent<CapsuleCollider>();
         c->direction = 0;
         c->height = 4.0f;
         return c;
     },
     Ray({-5, 0, 0}, {1, 0, 0}), 3.0f, {-1, 0, 0}, {1.5f, 0.55f, 0}, {1.5f, 0.65f, 0}},
    {"MeshQuad",
     [](SceneObject* o) {
         auto* m = o->AddComponent<MeshCollider>();
         m->sharedMesh = QuadMesh();
         return m;
     },
     Ray({0.5f, 0.5f, -5}, {0, 0, 1}), 5.0f, {0, 0, -1}, {0, 0, 0.05f}, {0, 0, 0.2f}},
    {"MeshCubeMoved",
     [](SceneObject* o) {
         o->transform()->SetPosition(Vector3(0, 0, 10));
         auto* m = o->AddComponent<MeshCollider>();
         m->sharedMesh = CubeMesh();
         return m;
     },
     Ray({0, 0, 0}, {0, 0, 1}), 9.0f, {0, 0, -1}, {0, 1.05f, 10}, {0, 1.2f, 10}},
};

class Shape3DQueries : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(Shape3DQueries, RayOverlapAndClosestPoint) {
    const ShapeCase& c = GetParam();
    Collider* col = c.make(Make("shape"));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.ray, hit));
    EXPECT_EQ(hit.collider.Get(), col);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(hit.normal, c.normal), 0.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(hit.point, c.ray.GetPoint(c.distance)), 0.0f, 1e-3f);
    EXPECT_EQ(hit.transform(), col->transform());
    // A limit 0.01 short of the surface must miss, and so must the ray turned round, as a ray has
    // no backward reach.
    EXPECT_FALSE(Physics::Raycast(c.ray, c.distance - 0.01f));
    EXPECT_FALSE(Physics::Raycast(Ray(c.ray.origin, -c.ray.direction)));
    EXPECT_TRUE(col->Raycast(c.ray, hit, 100.0f));

    auto near = Physics::OverlapSphere(c.nearPoint, 0.1f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0], col);
    EXPECT_TRUE(Physics::CheckSphere(c.nearPoint, 0.1f));
    EXPECT_TRUE(Physics::OverlapSphere(c.farPoint, 0.1f).empty());
    EXPECT_TRUE(Physics::CheckBox(c.nearPoint, Vector3(0.1f, 0.1f, 0.1f)));
    EXPECT_FALSE(Physics::CheckBox(c.farPoint, Vector3(0.05f, 0.05f, 0.05f)));

    Vector3 closest = col->ClosestPoint(c.ray.origin);
    EXPECT_NEAR(Vector3::Distance(closest, c.ray.GetPoint(c.distance)), 0.0f, 1e-3f);
    EXPECT_TRUE(col->bounds().Contains(hit.point));
}

TEST_P(Shape3DQueries, LayerMaskAndTriggerFilters) {
    const ShapeCase& c = GetParam();
    SceneObject* o = Make("shape");
    Collider* col = c.make(o);
    o->layer = 9;

    EXPECT_TRUE(Physics::Raycast(c.ray, Physics::INF, 1 << 9));
    EXPECT_FALSE(Physics::Raycast(c.ray, Physics::INF, ~(1 << 9)));
    EXPECT_TRUE(Physics::OverlapSphere(c.nearPoint, 0.1f, 1 << 1).empty());
    o->layer = 2; // "Ignore Raycast" is outside the default mask
    EXPECT_FALSE(Physics::Raycast(c.ray));
    EXPECT_TRUE(Physics::Raycast(c.ray, Physics::INF, Physics::AllLayers));
    o->layer = 0;

    col->isTrigger = true;
    EXPECT_TRUE(Physics::Raycast(c.ray));
    EXPECT_FALSE(Physics::Raycast(c.ray, Physics::INF, -1, QueryTriggerInteraction::Ignore));
    EXPECT_TRUE(Physics::OverlapSphere(c.nearPoint, 0.1f, -1, QueryTriggerInteraction::Ignore).empty());
    // Queries called without a trigger argument follow this global switch, while an explicit
    // Collide overrides it.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_FALSE(Physics::Raycast(c.ray));
    EXPECT_TRUE(Physics::Raycast(c.ray, Physics::INF, -1, QueryTriggerInteraction::Collide));
    Physics::SetQueriesHitTriggers(true);
}

// The row's name ends up in the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, Shape3DQueries, ::testing::ValuesIn(SHAPES),
                         [](const auto& info) { return std::string(info.param.name); });

// The objects are made out of order so that sorting shows. From z = -2 the near sides of b, a and
// c lie at 2.5, 4.5 and 7.5, so a limit of 4 leaves b alone.
TEST_F(PhysicsTest, RaycastAllSortsByDistanceAndSkipsWhatItStartsIn) {
    auto* a = Make("a", Vector3(0, 0, 3))->AddComponent<SphereCollider>();
    auto* b = Make("b", Vector3(0, 0, 1))->AddComponent<BoxCollider>();
    auto* c = Make("c", Vector3(0, 0, 6))->AddComponent<SphereCollider>();
    auto hits = Physics::RaycastAll(Ray(Vector3(0, 0, -2), Vector3::forward), 100.0f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider.Get(), b);
    EXPECT_EQ(hits[1].collider.Get(), a);
    EXPECT_EQ(hits[2].collider.Get(), c);
    EXPECT_NEAR(hits[1].distance, 4.5f, 1e-4f);
    EXPECT_EQ(Physics::RaycastAll(Ray(Vector3(0, 0, -2), Vector3::forward), 4.0f).size(), 1u);
    // From inside b the first thing hit is a.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 1), Vector3::forward, hit));
    EXPECT_EQ(hit.collider.Get(), a);
}

TEST_F(PhysicsTest, MeshRaysNameTheTriangleAndSkipBackFaces) {
    auto* m = Make("quad")->AddComponent<MeshCollider>();
    m->sharedMesh = QuadMesh();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.5f, -0.5f, -3), Vector3::forward, hit));
    EXPECT_EQ(hit.triangleIndex, 1);
    ASSERT_TRUE(Physics::Raycast(Vector3(-0.5f, 0.5f, -3), Vector3::forward, hit));
    EXPECT_EQ(hit.triangleIndex, 0);
    EXPECT_NEAR(hit.barycentricCoordinate.x + hit.barycentricCoordinate.y + hit.barycentricCoordinate.z, 1.0f, 1e-5f);

    EXPECT_FALSE(Physics::Raycast(Vector3(0.5f, 0.5f, 3), Vector3::back));
    Physics::SetQueriesHitBackfaces(true);
    ASSERT_TRUE(Physics::Raycast(Vector3(0.5f, 0.5f, 3), Vector3::back, hit));
    // The quad faces -z, so a hit from behind reports the normal turned towards the ray's origin.
    EXPECT_NEAR(hit.normal.z, 1.0f, 1e-4f);
    Physics::SetQueriesHitBackfaces(false);

    // A mesh edited in place is seen once it says so; a collider without a mesh finds nothing.
    m->sharedMesh->vertices = {{-1, -1, 2}, {-1, 1, 2}, {1, 1, 2}, {1, -1, 2}};
    m->sharedMesh->MarkChanged();
    ASSERT_TRUE(Physics::Raycast(Vector3(0.5f, 0.5f, -3), Vector3::forward, hit));
    // The corners now stand at z = 2, which is 5 from the origin at z = -3.
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    m->sharedMesh.reset();
    EXPECT_FALSE(Physics::Raycast(Vector3(0.5f, 0.5f, -3), Vector3::forward));
    EXPECT_TRUE(Physics::OverlapSphere(Vector3::zero, 5.0f).empty());
}

TEST_F(PhysicsTest, DegenerateInputAnswersNothing) {
    auto* box = Make("box")->AddComponent<BoxCollider>();
    box->size = Vector3(0, 0, 1);
    EXPECT_FALSE(Physics::Raycast(Vector3(-5, 0, 0), Vector3::right));
    box->size = Vector3(1, 1, 1);
    EXPECT_FALSE(Physics::Raycast(Vector3(-5, 0, 0), Vector3::zero));
    EXPECT_FALSE(Physics::Raycast(Vector3(NAN, 0, 0), Vector3::right));
    EXPECT_FALSE(Physics::Raycast(Vector3(-5, 0, 0), Vector3::right, -1.0f));
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(NAN, 0, 0), 1.0f).empty());
    EXPECT_TRUE(Physics::OverlapSphere(Vector3::zero, -1.0f).empty());
    // The same box answers a plain ray, so the misses above come from the bad input and not from a
    // missing collider.
    EXPECT_TRUE(Physics::Raycast(Vector3(-5, 0, 0), Vector3::right));
}

} // namespace
