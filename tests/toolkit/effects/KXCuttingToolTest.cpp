/*
 * Cuts cubes with world planes and checks the resulting pieces: on which side each lies, its mass,
 * whether it is locked, how it is pushed and whether it stays. Block() builds a cube with chosen
 * components and a cutting tool, and the tests then step the runtime, because a tool is locked
 * until its first step and refuses cuts while it is. That step also decides whether a light piece
 * is discarded. A successful cut destroys its object within the call, so the tests hold Refs to
 * whatever they ask about afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderTypes.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/LogCapture.h"
#include "tests/toolkit/effects/KXMeshCutterFixtures.h"
#include "toolkit/ToolkitBindings.h"
#include "toolkit/effects/KXCuttingTool.h"

using namespace engine;
using meshcut_test::CubeKind;
using meshcut_test::MakeCube;

namespace {

// Seconds a step. The expected push speeds rest on it: a push lasts for one fixed step of this
// length.
constexpr float STEP = 0.02f;

// Which components Block() gives the cube besides the tool. Without a body the mass passed to
// Block() is not used.
struct Parts {
    bool filter = true, collider = true, body = true;
};

class CuttingToolTest : public ::testing::Test {
protected:
    CuttingToolTest() {
        Log::SetConsoleEcho(false);
        RegisterPhysicsTypes();
        RegisterRenderTypes();
        RegisterToolkitTypes();
        // Without gravity, the velocities measured come from the pushes of the tool and stay as
        // they are once a push is over.
        Physics::SetGravity(Vector3::zero);
    }

    // A unit cube object with the tool; started when `start`.
    KXCuttingTool* Block(const std::string& name, Vector3 at, float mass = 1.0f, Parts parts = {}, bool start = true) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetPosition(at);
        // Filter and collider share one mesh object, so a test can see by comparing pointers
        // whether either was replaced.
        auto mesh = MakeCube(CubeKind::Shared);
        if (parts.filter) o->AddComponent<MeshFilter>()->sharedMesh = mesh;
        if (parts.collider) o->AddComponent<MeshCollider>()->sharedMesh = mesh;
        if (parts.body) o->AddComponent<Rigidbody>()->mass = mass;
        auto* tool = o->AddComponent<KXCuttingTool>();
        // The first step starts the tool. Pass false to set its transform or options beforehand,
        // or to catch it while it is still locked.
        if (start) rt.Step(STEP);
        return tool;
    }
    void RunFor(float seconds) {
        // Adding a half rounds to the nearest count: 0.1 / 0.02 may come out just below 5 in
        // floats, and plain truncation would then lose a frame.
        int frames = static_cast<int>(seconds / STEP + 0.5f);
        for (int i = 0; i < frames; ++i) rt.Step(STEP);
    }
    static Rigidbody* Body(SceneObject* o) { return o->GetComponent<Rigidbody>(); }
    static KXCuttingTool* Tool(SceneObject* o) { return o->GetComponent<KXCuttingTool>(); }
    // Needs a mesh filter on the object, so it must not be called on a block made without one.
    static std::shared_ptr<Mesh> MeshOf(SceneObject* o) { return o->GetComponent<MeshFilter>()->sharedMesh; }

    Runtime rt;
};

// ---- cuts of placed, turned and scaled objects

struct PieceCase {
    const char* name;
    Vector3 position, eulers, scale;
    // The first piece is the one on the negative side of this normal, the second the one on the
    // positive side.
    Vector3 planeNormal, planePoint; // world
    float mass1, mass2;              // the pieces' masses for a source of mass 1
};

class CuttingToolPieces : public CuttingToolTest, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(CuttingToolPieces, BothPiecesCarryTheirShareOfTheMassAndPushApartAlongTheNormal) {
    const PieceCase& c = GetParam();
    KXCuttingTool* tool = Block("Block", c.position, 1.0f, {}, false);
    tool->transform()->SetRotation(Quaternion::Euler(c.eulers));
    tool->transform()->SetLocalScale(c.scale);
    rt.Step(STEP);
    ASSERT_FALSE(tool->IsLocked());
    // The volume is that of the unit cube in its own axes; the scale of the object does not enter,
    // so the scaled case answers 1 too.
    EXPECT_FLOAT_EQ(tool->QueryVolume(), 1.0f);

    Plane plane(c.planeNormal, c.planePoint);
    // After the cut, neither the tool nor its object may be touched, which is why the expected
    // transforms below are read from the case.
    Ref<SceneObject> original(tool->gameObject());
    SceneObject *go1 = nullptr, *go2 = nullptr;
    tool->Cut(plane, go1, go2);
    ASSERT_TRUE(go1 && go2);
    EXPECT_TRUE(original.IsNull()) << "the cut object goes within the call";

    // Each piece lies on its side of the world plane and closes on it.
    SceneObject* pieces[2] = {go1, go2};
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        SceneObject* p = pieces[s];
        EXPECT_EQ(p->transform()->position(), c.position);
        EXPECT_EQ(p->transform()->localScale(), c.scale);
        EXPECT_EQ(p->GetComponent<MeshCollider>()->sharedMesh, MeshOf(p));
        int onPlane = 0;
        for (const Vector3& v : MeshOf(p)->vertices) {
            // The vertices are in the piece's own axes and the plane is in the world, so they are
            // brought to the world before measuring.
            float d = plane.GetDistanceToPoint(p->transform()->TransformPoint(v));
            if (s == 0) EXPECT_LE(d, 1e-4f);
            else EXPECT_GE(d, -1e-4f);
            onPlane += std::fabs(d) < 1e-4f ? 1 : 0;
        }
        // The face that closes the cut needs at least one triangle, and so three vertices on the
        // plane.
        EXPECT_GE(onPlane, 3);
        EXPECT_TRUE(Tool(p)->IsLocked()) << "a copy starts locked";
    }
    // In the level case the cube reaches from -0.5 to 0.5 and the plane lies at y = 0.1, leaving
    // 0.6 below and 0.4 above.
    EXPECT_NEAR(Body(go1)->mass, c.mass1, 1e-4f);
    EXPECT_NEAR(Body(go2)->mass, c.mass2, 1e-4f);

    // The pieces start, unlock and get their push within these five steps.
    RunFor(0.1f);
    for (SceneObject* p : pieces) EXPECT_FALSE(Tool(p)->IsLocked());
    // One fixed step of the push: CutForce (100) x 0.02 s along the normal, in the piece's own axes.
    Vector3 v1 = Body(go1)->velocity(), v2 = Body(go2)->velocity();
    // Direction and a minimum speed are checked, not the exact value: the first piece must move
    // against the normal, the second along it.
    EXPECT_LT(Vector3::Dot(v1, plane.normal), -1.0f);
    EXPECT_GT(Vector3::Dot(v2, plane.normal), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Objects, CuttingToolPieces,
    ::testing::Values(
        PieceCase{"Level", Vector3::zero, Vector3::zero, Vector3::one, Vector3::up, Vector3(0, 0.1f, 0), 0.6f, 0.4f},
        PieceCase{"TurnedAndMoved", Vector3(5, -2, 3), Vector3(0, 0, 90), Vector3::one, Vector3::up,
                  Vector3(5, -2.1f, 3), 0.4f, 0.6f},
        // Under a non-uniform scale the local normal is the world one times the scale: (2, 1, 0) here.
        PieceCase{"Scaled", Vector3::zero, Vector3::zero, Vector3(2, 1, 1), Vector3(1, 1, 0), Vector3::zero, 0.75f,
                  0.75f}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what a piece does when it starts

struct StartCase {
    const char* name;
    // A piece without a body has no mass to judge and is kept, whatever the number beside it says.
    bool body;
    // The limit of 0.1 belongs to the discarded side: 0.1 goes and 0.11 stays.
    float mass;
    bool autoDiscard;
    bool discarded;
};

class CuttingToolStart : public CuttingToolTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(CuttingToolStart, UnlocksOrFallsAwayAndGoes) {
    const StartCase& c = GetParam();
    Parts parts;
    parts.body = c.body;
    KXCuttingTool* tool = Block("Block", Vector3::zero, c.mass, parts, false);
    // Must be set before the step below, because the tool decides at its start whether the piece
    // is discarded.
    tool->IsAutoDiscard = c.autoDiscard;
    Ref<SceneObject> object(tool->gameObject());
    rt.Step(STEP);
    EXPECT_EQ(tool->IsLocked(), c.discarded);
    // A discarded piece turns its collider into a trigger, so it no longer blocks other bodies
    // while it falls away.
    EXPECT_EQ(tool->GetComponent<MeshCollider>()->isTrigger, c.discarded);
    // Just short of the delay: the piece must still be there after about 1.92 s and be gone after
    // the 0.2 s added below.
    RunFor(1.9f);
    ASSERT_FALSE(object.IsNull());
    SceneObject *go1 = nullptr, *go2 = nullptr;
    tool->Cut(Plane(Vector3::up, Vector3::zero), go1, go2);
    EXPECT_EQ(go1 == nullptr, c.discarded);
    EXPECT_EQ(go2 == nullptr, c.discarded);
    // A kept block has just been cut and is gone already, so there is no discarding left to wait
    // for.
    if (!c.discarded) return;
    RunFor(0.2f);
    EXPECT_TRUE(object.IsNull()) << "gone DiscardDelay after it started";
}

INSTANTIATE_TEST_SUITE_P(Pieces, CuttingToolStart,
                         ::testing::Values(StartCase{"NoBody", false, 0.05f, true, false},
                                           StartCase{"AtTheLimit", true, 0.1f, true, true},
                                           StartCase{"Below", true, 0.01f, true, true},
                                           StartCase{"Above", true, 0.11f, true, false},
                                           StartCase{"LightKept", true, 0.01f, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- locks and missing parts

TEST_F(CuttingToolTest, ALockedToolAnswersNothingAndChangesNothing) {
    // Not stepped, so the tool has not started and is still locked.
    KXCuttingTool* tool = Block("Block", Vector3::zero, 1.0f, {}, false);
    auto mesh = MeshOf(tool->gameObject());
    std::size_t roots = SceneObject::AllRootObjects().size();
    // Filled with a real object on purpose: the nulls below then show that a refused cut clears
    // both outputs instead of leaving them alone.
    SceneObject *go1 = tool->gameObject(), *go2 = tool->gameObject();
    tool->Cut(Plane(Vector3::up, Vector3::zero), go1, go2);
    EXPECT_EQ(go1, nullptr);
    EXPECT_EQ(go2, nullptr);
    // The number of root objects would give away a copy that was made and left behind.
    EXPECT_EQ(SceneObject::AllRootObjects().size(), roots);
    EXPECT_EQ(MeshOf(tool->gameObject()), mesh);
    EXPECT_EQ(tool->GetComponent<MeshCollider>()->sharedMesh, mesh);
    EXPECT_EQ(mesh->vertexCount(), 8);
}

struct MissingCase {
    const char* name;
    bool filter, collider;
};

class CuttingToolMissing : public CuttingToolTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(CuttingToolMissing, LogsAndKeepsTheObject) {
    test_support::LogCapture log;
    Parts parts;
    parts.filter = GetParam().filter;
    parts.collider = GetParam().collider;
    // Block() steps once here, so the tool starts without the part and reports it; `log` has to
    // exist before that.
    KXCuttingTool* tool = Block("Block", Vector3::zero, 1.0f, parts);
    EXPECT_TRUE(log.HasError("needs both a mesh component with a mesh and a mesh collider"));
    EXPECT_FLOAT_EQ(tool->QueryVolume(), 1.0f);
    EXPECT_FALSE(tool->IsLocked()) << "it still unlocks as usual";
    // Forgets the error from the start, so that the next check can be met only by the one from
    // Cut().
    log.Clear();
    Ref<SceneObject> object(tool->gameObject());
    std::size_t roots = SceneObject::AllRootObjects().size();
    SceneObject *go1 = nullptr, *go2 = nullptr;
    tool->Cut(Plane(Vector3::up, Vector3::zero), go1, go2);
    EXPECT_TRUE(log.HasError("needs both"));
    EXPECT_EQ(go1, nullptr);
    EXPECT_EQ(go2, nullptr);
    EXPECT_FALSE(object.IsNull());
    EXPECT_EQ(SceneObject::AllRootObjects().size(), roots);
}

INSTANTIATE_TEST_SUITE_P(Parts, CuttingToolMissing,
                         ::testing::Values(MissingCase{"NoMeshComponent", false, true},
                                           MissingCase{"NoMeshCollider", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- cutting from game code inside the frame

// Cuts its target once, in its own Update.
class Slicer : public Component {
public:
    Ref<KXCuttingTool> target;
    Ref<SceneObject> pieces[2];
    void Update() override {
        KXCuttingTool* tool = target.Get();
        // Waits through the frames in which the tool has not started yet, as a cut would be
        // refused then.
        if (!tool || tool->IsLocked()) return;
        // Cleared before the cut, because `this` may be gone after it. A slicer copied along with
        // the object then has no target either and does not cut the pieces in turn.
        target.Reset();
        SceneObject *a = nullptr, *b = nullptr;
        // Lives on the stack, so it can still be asked after the cut. The outputs are locals for
        // the same reason: the members may be destroyed while Cut() runs.
        Ref<Slicer> self(this);
        tool->Cut(Plane(Vector3::up, Vector3(0, 0.1f, 0)), a, b);
        if (!self) return; // on the cut object it went with it, within the call
        pieces[0] = a;
        pieces[1] = b;
    }
};

TEST_F(CuttingToolTest, ACutWithinTheFrameFromAnotherObjectOrTheSameOne) {
    for (bool sameObject : {false, true}) {
        SCOPED_TRACE(sameObject);
        KXCuttingTool* tool = Block("Block", Vector3::zero);
        // On the cut object itself, the slicer is destroyed in the middle of its own Update, which
        // is the harder of the two cases.
        SceneObject* host = sameObject ? tool->gameObject() : SceneObject::Create("Slicer");
        auto* slicer = host->AddComponent<Slicer>();
        slicer->target = tool;
        Ref<Slicer> alive(slicer);
        Ref<SceneObject> original(tool->gameObject());
        RunFor(0.1f);
        // A slicer on the cut object goes with it, within its own Update.
        EXPECT_EQ(alive.IsNull(), sameObject);
        auto tools = SceneObject::FindObjectsOfType<KXCuttingTool>();
        // Exactly two tools: the original is gone and neither piece has been cut again.
        ASSERT_EQ(tools.size(), 2u);
        Ref<SceneObject> first(tools[0]->gameObject()), second(tools[1]->gameObject());
        // Read only when the slicer is on another object; otherwise it no longer exists.
        if (!sameObject) {
            EXPECT_EQ(slicer->pieces[0], first);
            EXPECT_EQ(slicer->pieces[1], second);
        }
        EXPECT_TRUE(original.IsNull());
        ASSERT_FALSE(first.IsNull());
        ASSERT_FALSE(second.IsNull());
        EXPECT_FALSE(first->GetComponent<KXCuttingTool>()->IsLocked());
        // Clears the scene for the second round, which would otherwise count four tools.
        for (auto* t : SceneObject::FindObjectsOfType<KXCuttingTool>()) Object::DestroyImmediate(t->gameObject());
    }
}

// ---- pieces of pieces

TEST_F(CuttingToolTest, AHeavierPieceCanBeCutAgainAndALightOneNot) {
    KXCuttingTool* tool = Block("Block", Vector3::zero);
    SceneObject *heavy = nullptr, *light = nullptr;
    // At y = 0.45 the cube splits into 0.95 below and 0.05 above, and the upper piece falls under
    // the discard limit of 0.1.
    tool->Cut(Plane(Vector3::up, Vector3(0, 0.45f, 0)), heavy, light);
    ASSERT_TRUE(heavy && light);
    EXPECT_NEAR(Body(light)->mass, 0.05f, 1e-4f);
    Ref<SceneObject> lightRef(light);
    // One step starts both pieces, and each is judged by its own mass: the light one stays locked,
    // the heavy one unlocks.
    rt.Step(STEP);
    EXPECT_TRUE(Tool(light)->IsLocked());
    EXPECT_TRUE(light->GetComponent<MeshCollider>()->isTrigger);
    ASSERT_FALSE(Tool(heavy)->IsLocked());
    EXPECT_NEAR(Tool(heavy)->QueryVolume(), 0.95f, 1e-4f);

    SceneObject *a = nullptr, *b = nullptr;
    Tool(light)->Cut(Plane(Vector3::right, Vector3::zero), a, b);
    EXPECT_EQ(a, nullptr);
    // The piece may have moved since it was pushed, so the second plane goes through where it is
    // now. It halves the piece across x: 0.95 / 2 = 0.475.
    Vector3 at = heavy->transform()->position();
    Tool(heavy)->Cut(Plane(Vector3::right, at), a, b);
    ASSERT_TRUE(a && b);
    // Half of the piece each: the masses share out the piece's own mass.
    EXPECT_NEAR(Body(a)->mass, 0.475f, 1e-3f);
    EXPECT_NEAR(Body(b)->mass, 0.475f, 1e-3f);
    RunFor(2.1f);
    EXPECT_TRUE(lightRef.IsNull());
}

// ---- the push of a discarded piece

TEST_F(CuttingToolTest, TheDiscardPushDoesNotDependOnWhereThePieceIs) {
    Vector3 velocities[2];
    // The second place is far out along x, so a push that mixed the position into its direction
    // would show up in the comparison.
    const Vector3 places[2] = {Vector3::zero, Vector3(100, 0, 0)};
    for (int i = 0; i < 2; ++i) {
        KXCuttingTool* tool = Block("Block", places[i]);
        SceneObject *heavy = nullptr, *light = nullptr;
        // The plane moves with the block, so both rounds cut off the same 0.05 at the top.
        tool->Cut(Plane(Vector3::up, places[i] + Vector3(0, 0.45f, 0)), heavy, light);
        ASSERT_TRUE(light);
        RunFor(0.1f);
        velocities[i] = Body(light)->velocity();
    }
    // (mCutForceDir + DiscardForceDir) x DiscardForceScale x m for one fixed step: (0, 1, 0) + (1, 1, 1), over 0.02 s.
    EXPECT_NEAR(velocities[0].x, 0.02f, 1e-4f);
    EXPECT_NEAR(velocities[0].y, 0.04f, 1e-4f);
    EXPECT_NEAR(velocities[0].z, 0.02f, 1e-4f);
    // Compares the whole vectors, so a difference along any axis counts.
    EXPECT_NEAR((velocities[1] - velocities[0]).Magnitude(), 0.0f, 1e-5f);
}

} // namespace
