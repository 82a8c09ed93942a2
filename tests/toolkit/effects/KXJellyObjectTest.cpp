/*
 * Checks a soft body whose mesh follows a ring of sprung rigid bodies by weight, while the object
 * itself follows the main body in the middle. Tests set the component up before its first frame,
 * push the bodies, step the runtime by a fixed time and then read the strain, the largest distance
 * of a vertex from its rest position. Gravity is off, so movement comes from what a test does.
 * Rigs with wrong children and objects without a mesh are judged by the logged error and by the
 * component staying inactive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderTypes.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/LogCapture.h"
#include "tests/toolkit/effects/KXMeshCutterFixtures.h"
#include "toolkit/ToolkitBindings.h"
#include "toolkit/effects/KXJellyObject.h"

using namespace engine;
using meshcut_test::CubeKind;
using meshcut_test::MakeCube;

namespace {

// At 50 steps a second, RunFor(0.2f) is 10 frames.
constexpr float STEP = 0.02f;

class JellyTest : public ::testing::Test {
protected:
    // The runtime member is constructed before this body runs, so the types are registered with a
    // runtime in place and before a test adds a component. With gravity on, the free rigs would
    // fall and the position checks would fail.
    JellyTest() {
        Log::SetConsoleEcho(false);
        RegisterPhysicsTypes();
        RegisterRenderTypes();
        RegisterToolkitTypes();
        Physics::SetGravity(Vector3::zero);
    }

    // A jelly cube, set up by `configure` before it starts in the first frame.
    KXJellyObject* Jelly(const std::function<void(KXJellyObject*)>& configure = {},
                         std::shared_ptr<Mesh> mesh = MakeCube(CubeKind::Shared)) {
        SceneObject* o = SceneObject::Create("Jelly");
        if (mesh) o->AddComponent<MeshFilter>()->sharedMesh = mesh;
        auto* jelly = o->AddComponent<KXJellyObject>();
        // Settings have to be made between adding the component and the first step, because the
        // rig is built from them in that step.
        if (configure) configure(jelly);
        rt.Step(STEP);
        return jelly;
    }
    void RunFor(float seconds) {
        // Adding 0.5 rounds to the nearest frame. Without it a quotient such as 9.9999 would be
        // cut to 9.
        int frames = static_cast<int>(seconds / STEP + 0.5f);
        for (int i = 0; i < frames; ++i) rt.Step(STEP);
    }
    // The largest distance of a vertex from its rest position.
    static float Strain(const KXJellyObject* jelly) {
        // Both sets of vertices are in the object's own space, so moving or turning the whole
        // object adds no strain. They are paired by index, so the deformed mesh must keep the
        // order of the original.
        float most = 0.0f;
        const auto& now = jelly->mesh()->vertices;
        for (std::size_t i = 0; i < now.size(); ++i)
            most = std::max(most, (now[i] - jelly->initialVertices()[i]).Magnitude());
        return most;
    }
    static int Springs(SceneObject* o) { return static_cast<int>(o->GetComponents<SpringJoint>().size()); }

    Runtime rt;
};

// ---- the default rig

struct RigCase {
    const char* name;
    bool interconnect;
    // The expected number of springs on all ring points together.
    int springs;
};

class JellyDefaultRig : public JellyTest, public ::testing::WithParamInterface<RigCase> {};

TEST_P(JellyDefaultRig, RingOfEightSpringsAndIgnoredPairs) {
    SceneObject* holder = SceneObject::Create("Holder");
    KXJellyObject* jelly = Jelly([&](KXJellyObject* j) {
        j->IsInterconnect = GetParam().interconnect;
        // The holder shows where the rig is put: as a sibling of the object. As a child it would
        // be carried along by the object, which itself follows the rig.
        j->gameObject()->SetParent(holder, false);
        j->gameObject()->layer = 3;
        j->transform()->SetLocalPosition(Vector3(1, 2, 3));
        j->JSpring = 7;
        j->JDamper = 0.5f;
    }, MakeCube(CubeKind::Shared, Vector3(2, 1, 1)));
    ASSERT_TRUE(jelly->isActive());
    SceneObject* root = jelly->ReferencePointRoot.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "Jelly_ReferencePoints");
    EXPECT_EQ(root->parent(), holder) << "beside the object, not under it";
    EXPECT_EQ(root->layer, 3);
    EXPECT_EQ(root->transform()->position(), jelly->transform()->position());
    // Child 0 is the main point and the ring follows, so ring point k is child k + 1.
    ASSERT_EQ(root->childCount(), 9);
    EXPECT_EQ(root->GetChild(0)->name, "MainPoint");
    EXPECT_EQ(root->GetChild(0)->layer, 3);
    EXPECT_EQ(jelly->mainRigidbody(), root->GetChild(0)->GetComponent<Rigidbody>());
    ASSERT_EQ(jelly->referencePoints().size(), 8u);

    int springs = 0;
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        SceneObject* point = root->GetChild(k + 1);
        EXPECT_EQ(point->name, "Point");
        // Points are 45 degrees apart, starting on +x. For k = 1 the position is (1.414, 0.707,
        // 0).
        float angle = k * Mathf::PI / 4;
        // The ring spans the mesh's full size: 2 by 1 here.
        EXPECT_EQ(point->transform()->localPosition(), Vector3(std::cos(angle) * 2, std::sin(angle), 0));
        EXPECT_EQ(jelly->referencePoints()[k].InitialPos, point->transform()->localPosition());
        auto* body = point->GetComponent<Rigidbody>();
        EXPECT_EQ(jelly->referencePoints()[k].Target.Get(), body);
        EXPECT_FLOAT_EQ(body->mass, 1.0f);
        EXPECT_FLOAT_EQ(body->drag, 0.1f);
        EXPECT_FLOAT_EQ(point->GetComponent<SphereCollider>()->radius, 0.1f);
        auto joints = point->GetComponents<SpringJoint>();
        ASSERT_FALSE(joints.empty());
        // The spring to the main point is the first on each ring point; springs between ring
        // points come after it.
        EXPECT_EQ(joints[0]->connectedBody.Get(), jelly->mainRigidbody());
        // With both distances at 0 a spring has no slack range around its rest length. The
        // settings must reach the springs between ring points too, so the loop takes in all
        // joints.
        for (SpringJoint* j : joints) {
            EXPECT_FLOAT_EQ(j->spring, 7.0f);
            EXPECT_FLOAT_EQ(j->damper, 0.5f);
            EXPECT_FLOAT_EQ(j->minDistance, 0.0f);
            EXPECT_FLOAT_EQ(j->maxDistance, 0.0f);
        }
        springs += static_cast<int>(joints.size());
        // Colliders of the rig must ignore one another, with or without springs between them, or
        // contacts would push the points away from their rest positions.
        EXPECT_TRUE(Physics::GetIgnoreCollision(point->GetComponent<SphereCollider>(),
                                                root->GetChild(0)->GetComponent<SphereCollider>()));
        // Starting at k + 2, the child after this point, visits each pair of ring points once.
        for (int other = k + 2; other < 9; ++other)
            EXPECT_TRUE(Physics::GetIgnoreCollision(point->GetComponent<SphereCollider>(),
                                                    root->GetChild(other)->GetComponent<SphereCollider>()));
    }
    EXPECT_EQ(springs, GetParam().springs);
    // Springs are held by the ring points; the main point is only their connected body.
    EXPECT_EQ(Springs(root->GetChild(0)), 0);
}

// Eight points form 8 * 7 / 2 = 28 pairs, added to the 8 springs to the main point.
INSTANTIATE_TEST_SUITE_P(Rigs, JellyDefaultRig,
                         ::testing::Values(RigCase{"Interconnected", true, 8 + 28}, RigCase{"Ring", false, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- weights

TEST_F(JellyTest, AVertexAtARestPointTakesAlmostAllOfItsWeight) {
    // Bounds of 1 x 1 x 0: ring points 0 and 2 sit on the first two vertices, the third is the ring's centre.
    auto mesh = std::make_shared<Mesh>("Fan");
    mesh->vertices = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 0)};
    mesh->SetTriangles({0, 1, 2});
    KXJellyObject* jelly = Jelly({}, mesh);
    const auto& w = jelly->vertexWeights();
    // Rows are vertices and columns are ring points.
    ASSERT_EQ(w.rows, 3);
    ASSERT_EQ(w.columns, 8);
    // Point 0 is at (1, 0, 0) and point 2, at 90 degrees, is at (0, 1, 0), so these vertices have
    // a distance of about zero to one point. The weight must stay finite there and still leave a
    // little for the others.
    EXPECT_GT(w.At(0, 0), 0.999f);
    EXPECT_GT(w.At(1, 2), 0.999f);
    // The centre is 1 away from all eight points, so the weight is shared equally.
    for (int b = 0; b < 8; ++b) EXPECT_NEAR(w.At(2, b), 1.0f / 8, 1e-5f);
    for (int a = 0; a < 3; ++a) {
        float sum = 0;
        for (int b = 0; b < 8; ++b) sum += w.At(a, b);
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
    }
}

// ---- at rest

TEST_F(JellyTest, AtRestEveryVertexStaysAndTheObjectSitsOnTheMainPoint) {
    // The test keeps the shared mesh so that it can compare it at the end with a newly built cube;
    // deforming it in place would alter every object that uses it.
    auto shared = MakeCube(CubeKind::Seams);
    KXJellyObject* jelly = Jelly([](KXJellyObject* j) {
        j->transform()->SetPosition(Vector3(3, 2, 1));
        j->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
    }, shared);
    EXPECT_NE(jelly->mesh(), shared) << "the object deforms a copy of its own";
    RunFor(1.0f);
    EXPECT_LT(Strain(jelly), 1e-4f);
    Transform* main = jelly->mainRigidbody()->transform();
    // The object takes its pose from the main point, so after each step the two positions are
    // equal, not just close.
    EXPECT_EQ(jelly->transform()->position(), main->position());
    EXPECT_NEAR(Quaternion::Angle(jelly->transform()->rotation(), main->rotation()), 0.0f, 1e-2f);
    EXPECT_EQ(jelly->transform()->position(), Vector3(3, 2, 1));
    // One normal per vertex has to remain after the mesh is updated, also where vertices are
    // doubled along seams.
    EXPECT_EQ(jelly->mesh()->normals.size(), jelly->mesh()->vertices.size());
    EXPECT_EQ(shared->vertices, MakeCube(CubeKind::Seams)->vertices);
}

TEST_F(JellyTest, AScaledObjectKeepsItsScale) {
    KXJellyObject* jelly = Jelly([](KXJellyObject* j) { j->transform()->SetLocalScale(Vector3(2, 2, 2)); });
    RunFor(0.5f);
    EXPECT_EQ(jelly->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_LT(Strain(jelly), 1e-4f);
    // The ring lies at the mesh's size in the object's own units.
    Vector3 ring = jelly->referencePoints()[0].Target->position();
    // The two conversions must undo each other on the same point, with the scale of 2 in effect.
    EXPECT_EQ(jelly->W2O(ring), Vector3(1, 0, 0));
    EXPECT_EQ(jelly->O2W(Vector3(1, 0, 0)), ring);
}

// ---- sub-objects

struct SubCase {
    const char* name;
    bool withSub;
};

class JellySubObjects : public JellyTest, public ::testing::WithParamInterface<SubCase> {};

TEST_P(JellySubObjects, FollowTheDeformationOnlyWhenNamed) {
    SceneObject *sub = nullptr, *other = nullptr;
    KXJellyObject* jelly = Jelly([&](KXJellyObject* j) {
        // A fixed main point holds the object in place, so the jump bends the mesh instead of
        // lifting everything together.
        j->IsKinematic = true;
        other = SceneObject::Create("Other");
        // Both children start at the same place, and only the name differs. They are added before
        // the first frame, when the component collects its sub-objects.
        other->SetParent(j->gameObject(), false);
        other->transform()->SetLocalPosition(Vector3(0.5f, 0, 0));
        if (GetParam().withSub) {
            sub = SceneObject::Create("SubGameObject");
            sub->SetParent(j->gameObject(), false);
            sub->transform()->SetLocalPosition(Vector3(0.5f, 0, 0));
        }
    });
    ASSERT_EQ(jelly->subObjects().size(), GetParam().withSub ? 1u : 0u);
    // Sub-objects have a weight table of their own, with one row each, and it is empty when there
    // are none.
    EXPECT_EQ(jelly->subObjectWeights().rows, GetParam().withSub ? 1 : 0);
    jelly->Jump(50);
    RunFor(0.2f);
    EXPECT_GT(Strain(jelly), 0.05f);
    EXPECT_EQ(other->transform()->localPosition(), Vector3(0.5f, 0, 0));
    if (sub) {
        // The local position is what counts: it changes by the deformation and not by movement of
        // the parent.
        EXPECT_GT(sub->transform()->localPosition().y, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Children, JellySubObjects,
                         ::testing::Values(SubCase{"Named", true}, SubCase{"None", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- jumps

struct JumpCase {
    const char* name;
    bool kinematic;
    float force;
    // Expected results: whether the main point rises, whether the ring rises, and whether the mesh
    // is bent.
    bool mainMoves, ringMoves, strained;
};

class JellyJump : public JellyTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JellyJump, PushesTheBodiesThatMayMove) {
    const JumpCase& c = GetParam();
    KXJellyObject* jelly = Jelly([&](KXJellyObject* j) { j->IsKinematic = c.kinematic; });
    Vector3 mainAt = jelly->mainRigidbody()->position();
    Vector3 ringAt = jelly->referencePoints()[3].Target->position();
    jelly->Jump(c.force);
    RunFor(0.2f);
    // Comparing the outcome with a flag tests both directions: a body that should stay put fails
    // the test if it rises by more than 0.05.
    EXPECT_EQ(jelly->mainRigidbody()->position().y > mainAt.y + 0.05f, c.mainMoves);
    EXPECT_EQ(jelly->mainRigidbody()->position().y < mainAt.y - 1e-5f, false);
    EXPECT_EQ(jelly->referencePoints()[3].Target->position().y > ringAt.y + 0.05f, c.ringMoves);
    EXPECT_EQ(Strain(jelly) > 0.05f, c.strained);
    EXPECT_EQ(jelly->transform()->position(), jelly->mainRigidbody()->position());
}

// With the main point kinematic, the ring alone takes the push and pulls against it, which is what
// bends the mesh.
INSTANTIATE_TEST_SUITE_P(Forces, JellyJump,
                         ::testing::Values(JumpCase{"Nothing", false, 0, false, false, false},
                                           // All bodies take the same push: the rig moves as one, unstrained.
                                           JumpCase{"Together", false, 50, true, true, false},
                                           JumpCase{"KinematicMain", true, 50, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JellyTest, AfterAJumpTheMeshWobblesAndSettlesBack) {
    KXJellyObject* jelly = Jelly([](KXJellyObject* j) {
        j->IsKinematic = true;
        j->JDamper = 2;
    });
    jelly->Jump(100);
    // The top of the cube: up first, then back past its rest, then still.
    const int top = 2;
    // Guards the choice of vertex 2: if the cube fixture changed its order, the wobble would be
    // measured at the wrong place.
    ASSERT_GT(jelly->initialVertices()[top].y, 0.0f);
    float highest = 0, lowestAfterPeak = 0;
    bool peaked = false;
    for (int frame = 0; frame < 150; ++frame) {
        rt.Step(STEP);
        float dy = jelly->mesh()->vertices[top].y - jelly->initialVertices()[top].y;
        // The peak counts as passed once the height drops below 90 percent of it. With a peak of
        // 0.3 that is below 0.27, and the later low then has to be under -0.03.
        if (dy > highest) highest = dy;
        else if (highest > 0 && dy < highest * 0.9f) peaked = true;
        if (peaked) lowestAfterPeak = std::min(lowestAfterPeak, dy);
    }
    EXPECT_GT(highest, 0.2f);
    // Swinging below rest by a tenth of the peak shows a real wobble; a rig that only crept back
    // would fail.
    EXPECT_LT(lowestAfterPeak, -0.1f * highest);
    RunFor(10.0f);
    EXPECT_LT(Strain(jelly), 1e-3f);
}

TEST_F(JellyTest, AFreeRigKickedAtOnePointSettlesBack) {
    KXJellyObject* jelly = Jelly([](KXJellyObject* j) { j->JDamper = 1; });
    // Only one point gets a velocity, so the springs must spread it through the rig. The rig as a
    // whole may drift, which strain does not count.
    jelly->referencePoints()[0].Target->SetVelocity(Vector3(0, 3, 1));
    RunFor(0.3f);
    EXPECT_GT(Strain(jelly), 0.01f);
    // Nothing holds this rig in place, so it gets a long time for the springs to calm down before
    // the strict limit.
    RunFor(20.0f);
    EXPECT_LT(Strain(jelly), 1e-3f);
    EXPECT_EQ(jelly->transform()->position(), jelly->mainRigidbody()->position());
}

// ---- broken rigs and missing meshes

struct BrokenCase {
    const char* name;
    // Names of the rig's children in order; the order matters because it decides what is scanned
    // before the faulty child.
    std::vector<std::string> children;
    const char* error;
};

class JellyBrokenRig : public JellyTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(JellyBrokenRig, IsReportedAndLeftWithoutPerFrameWork) {
    test_support::LogCapture log;
    SceneObject* rig = SceneObject::Create("Rig");
    for (const std::string& name : GetParam().children) {
        SceneObject* child = SceneObject::Create(name);
        child->SetParent(rig, false);
        // Ring points stand at x = 1 and the others at the centre, so springs have a length to
        // work with.
        child->transform()->SetLocalPosition(Vector3(name == "Point" ? 1.0f : 0.0f, 0, 0));
    }
    // A root given before the start is used as the rig, in place of the default ring.
    KXJellyObject* jelly = Jelly([&](KXJellyObject* j) { j->ReferencePointRoot = rig; });
    EXPECT_TRUE(log.HasLine(LogType::Error, GetParam().error)) << GetParam().error;
    EXPECT_FALSE(jelly->isActive());
    // Children with an accepted name get a body even in a refused rig, also when they come after
    // the faulty one, as the last Point does in the Misnamed case. Only the misnamed child is left
    // without.
    for (SceneObject* child : rig->children())
        EXPECT_EQ(child->GetComponent<Rigidbody>() != nullptr, child->name == "Point" || child->name == "MainPoint");
    // The bodies may move; the object and its mesh do not follow.
    for (SceneObject* child : rig->children())
        if (auto* body = child->GetComponent<Rigidbody>()) body->SetVelocity(Vector3(0, 1, 0));
    // At a speed of 1 the bodies travel about 0.5 in this time. If the component still did its
    // work each frame, an object following its main point would have moved as far.
    RunFor(0.5f);
    EXPECT_EQ(jelly->transform()->position(), Vector3::zero);
    EXPECT_LT(Strain(jelly), 1e-6f);
}

// The errors are looked up by their text, so a change of wording in the component has to be made
// here as well.
INSTANTIATE_TEST_SUITE_P(
    Rigs, JellyBrokenRig,
    ::testing::Values(BrokenCase{"TwoMainPoints", {"MainPoint", "Point", "MainPoint", "Point"},
                                 "[KXJellyObject]: 只能有一个 MainPoint !"},
                      BrokenCase{"Misnamed", {"MainPoint", "Point", "Handle", "Point"},
                                 "[KXJellyObject]: 参考点命名错误，只能是 MainPoint 或 Point!"},
                      BrokenCase{"NoMainPoint", {"Point", "Point"}, "[KXJellyObject]: Rig has no MainPoint"}),
    [](const auto& info) { return std::string(info.param.name); });

struct MissingCase {
    const char* name;
    // False leaves out the mesh component; true adds one that holds no mesh.
    bool filter;
    const char* error;
};

class JellyMissingMesh : public JellyTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(JellyMissingMesh, LogsAndStaysInactive) {
    test_support::LogCapture log;
    SceneObject* o = SceneObject::Create("Jelly");
    if (GetParam().filter) o->AddComponent<MeshFilter>();
    auto* jelly = o->AddComponent<KXJellyObject>();
    RunFor(0.1f);
    EXPECT_TRUE(log.HasLine(LogType::Error, GetParam().error)) << GetParam().error;
    // Five frames run and one error is logged, so the component does not try again each frame.
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_FALSE(jelly->isActive());
    // The mesh is checked before the rig is built, so a failed start leaves no stray root in the
    // scene.
    EXPECT_EQ(jelly->ReferencePointRoot.Get(), nullptr);
    EXPECT_EQ(SceneObject::Find("Jelly_ReferencePoints"), nullptr);
    // Jump() has no bodies to push here; it must simply return.
    jelly->Jump(10);
}

INSTANTIATE_TEST_SUITE_P(Objects, JellyMissingMesh,
                         ::testing::Values(MissingCase{"NoMeshComponent", false,
                                                       "[KXJellyObject]: Jelly has no mesh component!"},
                                           MissingCase{"NoMesh", true, "[KXJellyObject]: 没有 Mesh!"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- refreshing

TEST_F(JellyTest, RefreshedSettingsReachEveryBodyAndSpring) {
    KXJellyObject* jelly = Jelly();
    jelly->Mass = 2;
    jelly->Drag = 0.5f;
    jelly->JSpring = 20;
    jelly->JDamper = 1;
    jelly->IsKinematic = true;
    // No step follows, so this call itself must carry the changed fields to the bodies and springs
    // that already exist.
    jelly->RefreshPhysicsParam();
    EXPECT_TRUE(jelly->mainRigidbody()->isKinematic);
    EXPECT_FLOAT_EQ(jelly->mainRigidbody()->mass, 2.0f);
    for (const auto& p : jelly->referencePoints()) {
        EXPECT_FLOAT_EQ(p.Target->mass, 2.0f);
        EXPECT_FLOAT_EQ(p.Target->drag, 0.5f);
        // Each point also holds springs to other ring points, and these must be refreshed along
        // with the one to the main point.
        for (SpringJoint* j : p.Target->gameObject()->GetComponents<SpringJoint>()) {
            EXPECT_FLOAT_EQ(j->spring, 20.0f);
            EXPECT_FLOAT_EQ(j->damper, 1.0f);
        }
    }
}

TEST_F(JellyTest, RefreshedReferencePointsCountAsAtRest) {
    KXJellyObject* jelly = Jelly([](KXJellyObject* j) { j->IsKinematic = true; });
    jelly->Jump(100);
    RunFor(0.1f);
    // Makes sure the mesh is bent beforehand; otherwise the final check would pass without showing
    // anything.
    ASSERT_GT(Strain(jelly), 0.05f);
    // The object is moved away from its main point on purpose: the refresh must bring the root to
    // the object, not the object back to the root.
    jelly->transform()->SetPosition(Vector3(4, 0, 0));
    jelly->RefreshReferencePoints();
    SceneObject* root = jelly->ReferencePointRoot.Get();
    EXPECT_EQ(root->transform()->position(), Vector3(4, 0, 0));
    ASSERT_EQ(jelly->referencePoints().size(), 8u);
    // The eight entries remain but no longer refer to a body.
    for (const auto& p : jelly->referencePoints()) EXPECT_EQ(p.Target.Get(), nullptr);
    RunFor(0.1f);
    // Five frames are too few for springs to settle to 1e-5, so the mesh must be back at rest
    // because its points count as unmoved.
    EXPECT_LT(Strain(jelly), 1e-5f);
}

} // namespace
