// A ray hit on a mesh gives the texture coordinates at the hit point, from the mesh's first set.
#include <gtest/gtest.h>

#include <memory>

#include "PhysicsTestSupport.h"
#include "engine/assets/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

using namespace physics_test;

namespace {

// A 4 by 2 rectangle in the x-y plane facing -z, its texture running 0..1 left to right and bottom to top, but
// with the two triangles' shared corners given apart so that a wrong corner order shows.
std::shared_ptr<Mesh> Board(bool withUv) {
    auto mesh = std::make_shared<Mesh>("board");
    mesh->vertices = {{-2, -1, 0}, {-2, 1, 0}, {2, 1, 0}, {2, 1, 0}, {2, -1, 0}, {-2, -1, 0}};
    if (withUv) mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 0}, {0, 0}};
    mesh->SetTriangles({0, 1, 2, 3, 4, 5});
    return mesh;
}

struct UvCase {
    const char* name;
    float x, y;
    float u, v;
};

class RaycastTextureCoordTest : public PhysicsTest, public ::testing::WithParamInterface<UvCase> {};

TEST_P(RaycastTextureCoordTest, HitGivesTheMeshTextureCoordinates) {
    auto* m = Make("board")->AddComponent<MeshCollider>();
    m->sharedMesh = Board(true);
    const UvCase& c = GetParam();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(c.x, c.y, -5), Vector3::forward, hit));
    EXPECT_NEAR(hit.textureCoord.x, c.u, 1e-5f);
    EXPECT_NEAR(hit.textureCoord.y, c.v, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Points, RaycastTextureCoordTest,
                         ::testing::Values(UvCase{"centre", 0, 0, 0.5f, 0.5f}, UvCase{"upperLeft", -1, 0.5f, 0.25f, 0.75f},
                                           UvCase{"lowerRight", 1.5f, -0.5f, 0.875f, 0.25f},
                                           UvCase{"leftEdgeMiddle", -1.999f, 0, 0.00025f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TextureCoordFollowsTheTransformAndIsZeroWithoutCoordinates) {
    SceneObject* o = Make("board", Vector3(10, 0, 0));
    o->transform()->SetLocalScale(Vector3(2, 2, 1));
    auto* m = o->AddComponent<MeshCollider>();
    m->sharedMesh = Board(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(12, 1, -5), Vector3::forward, hit));
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-5f);
    EXPECT_NEAR(hit.textureCoord.y, 0.75f, 1e-5f);

    // No coordinate set, or one that does not match the vertices: nothing to interpolate.
    m->sharedMesh = Board(false);
    ASSERT_TRUE(Physics::Raycast(Vector3(12, 1, -5), Vector3::forward, hit));
    EXPECT_EQ(hit.textureCoord, Vector2(0, 0));
    m->sharedMesh->uv = {{0.5f, 0.5f}};
    ASSERT_TRUE(Physics::Raycast(Vector3(12, 1, -5), Vector3::forward, hit));
    EXPECT_EQ(hit.textureCoord, Vector2(0, 0));

    // Other shapes have none.
    Make("box", Vector3(-10, 0, 0))->AddComponent<BoxCollider>();
    ASSERT_TRUE(Physics::Raycast(Vector3(-10, 0, -5), Vector3::forward, hit));
    EXPECT_EQ(hit.textureCoord, Vector2(0, 0));
}

} // namespace
