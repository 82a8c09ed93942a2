/*
 * Checks that a skinned mesh renderer takes its bounds from the root bone when it has one and from
 * its own object otherwise, while the mesh is drawn at the object.
 */
#include <gtest/gtest.h>

#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using namespace render_test;

namespace {

// The square has its corner, not its centre, at the origin, so its bounds centre lies at half its
// size.
std::shared_ptr<Mesh> Square(float size) {
    auto mesh = std::make_shared<Mesh>("square");
    mesh->vertices = {{0, 0, 0}, {0, size, 0}, {size, size, 0}, {size, 0, 0}};
    mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh->SetTriangles({0, 1, 2, 2, 3, 0});
    return mesh;
}

class SkinnedMeshRendererTest : public RenderTest {};

} // namespace

TEST_F(SkinnedMeshRendererTest, BoundsAreMeasuredFromTheRootBoneAndTheMeshDrawsInItsBindPose) {
    PixelCamera(40, 30);
    auto* o = SceneObject::Create("Body");
    o->transform()->SetPosition(Vector3(4, 4, 0));
    auto* r = o->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = Square(6);
    auto material = std::make_shared<Material>(Shader::Find("Unlit/Texture"));
    material->SetMainTexture(Solid(2, 2, GREEN));
    r->SetSharedMaterials({material});
    // Object position 4 plus half of 6 gives 7.
    EXPECT_EQ(r->bounds().center, Vector3(7, 7, 0)); // no root bone: the object's own transform

    auto* bone = SceneObject::Create("Hip");
    bone->transform()->SetPosition(Vector3(20, 0, 0));
    r->SetRootBone(bone->transform());
    r->SetLocalBounds(Bounds(Vector3(1, 1, 0), Vector3(2, 2, 0)));
    // Bone 20 plus local centre 1 gives 21; the object's own position plays no part.
    EXPECT_EQ(r->bounds().center, Vector3(21, 1, 0));
    EXPECT_EQ(r->bounds().size(), Vector3(2, 2, 0));

    Compositor::RenderScreen();
    // The square covers 4 to 10 on both axes, so 6 is inside and 12 outside.
    EXPECT_EQ(ScreenPixel(6, 6), GREEN);
    EXPECT_EQ(ScreenPixel(12, 6), BLACK);

    Object::DestroyImmediate(bone);
    EXPECT_EQ(r->rootBoneTransform(), nullptr);
    // With the bone destroyed the object counts again, and the local bounds set earlier stay: 4 +
    // 1 = 5.
    EXPECT_EQ(r->bounds().center, Vector3(5, 5, 0));
}
