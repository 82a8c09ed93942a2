// Colliders, bodies, queries and contact messages driven from Lua through the engine's classes.
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestSupport.h"
#include "engine/lua/LuaRef.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "tests/support/EngineScript.h"

namespace physics_test {
namespace {

constexpr int WATER = LayerMask::WATER;

// Pairs the physics fixture's runtime with a Lua state. Tests hand C++ objects to Lua as globals,
// run assertions there, then step the runtime and check the outcome from C++.
class PhysicsScriptTest : public PhysicsTest {
protected:
    void SetUp() override {
        // The base set-up resets the layer names, which scripts look up by name.
        PhysicsTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no script meets a state
        // without the engine's classes.
        ASSERT_TRUE(lua.Registered());
    }
    // Runs n frames of 0.02 s each, so 50 steps make one simulated second.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) rt.Step(STEP);
    }

    // Declared in the derived class, so it is built after rt and destroyed before it.
    test_support::EngineScript lua;
};

// A 1 x 1 box on the Water layer at x = 5, in both worlds.
struct Targets {
    BoxCollider2D* box2D;
    BoxCollider* box3D;
};
Targets BuildTargets() {
    SceneObject* flat = Make("flat", Vector3(5, 0, 0));
    flat->layer = WATER;
    // The 3D box lies along z, as the 3D rays run that way. At z = 5 with a side of 1, its near
    // face is at 4.5.
    SceneObject* solid = Make("solid", Vector3(0, 0, 5));
    solid->layer = WATER;
    return {flat->AddComponent<BoxCollider2D>(), solid->AddComponent<BoxCollider>()};
}

TEST_F(PhysicsScriptTest, RaycastsHitAColliderAndMissThroughALayerMask) {
    Targets t = BuildTargets();
    // The scripts compare colliders with rawequal, which bypasses any __eq metamethod, so a query
    // has to yield the very same Lua object as this global.
    ASSERT_TRUE(lua.state.SetGlobal("box2D", static_cast<Collider2D*>(t.box2D)));
    ASSERT_TRUE(lua.state.SetGlobal("box3D", t.box3D));
    // The skip returns from the test, so the scripts below it may use Vector2 and Vector3 freely.
    if (!lua.HasMathTypes()) GTEST_SKIP() << "queries take vectors, registered by the math module";
    // Both near faces are 4.5 from the origin, so the 2D ray of length 4 stops short. A 2D miss
    // still returns a hit, one with a nil collider, while the 3D call returns a flag and then the
    // hit. The boxes are on layer 4 (mask 16), so masks for UI (32) or Default (1) exclude them.
    ASSERT_TRUE(lua.Run(R"(
        local hit = Physics2D.Raycast(Vector2(0, 0), Vector2(1, 0))
        assert(rawequal(hit.collider, box2D), "the 2D ray hits the box")
        assert(math.abs(hit.distance - 4.5) < 1e-3 and math.abs(hit.point.x - 4.5) < 1e-3)
        assert(math.abs(hit.normal.x + 1) < 1e-3)
        local masked = Physics2D.Raycast(Vector2(0, 0), Vector2(1, 0), 100, LayerMask.GetMask("UI"))
        assert(masked.collider == nil, "the UI layer holds nothing")
        assert(Physics2D.Raycast(Vector2(0, 0), Vector2(1, 0), 4).collider == nil, "too short")
        assert(Physics2D.RaycastAll(Vector2(0, 0), Vector2(1, 0)).Count == 1)

        local ok, hit3 = Physics.Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), 100)
        assert(ok and rawequal(hit3.collider, box3D), "the 3D ray hits the box; the hit is the second result")
        assert(math.abs(hit3.distance - 4.5) < 1e-3 and math.abs(hit3.point.z - 4.5) < 1e-3)
        assert(hit3.transform ~= nil and hit3.rigidbody == nil)
        local missed, none = Physics.Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), 100, LayerMask.GetMask("Default"))
        assert(missed == false and none.collider == nil)
        assert(Physics.RaycastAll(Vector3(0, 0, 0), Vector3(0, 0, 1)).Count == 1)

        if Ray then -- the ray forms
            local ray = Ray(Vector3(0, 0, 0), Vector3(0, 0, 1))
            local found, h = Physics.Raycast(ray, 100)
            assert(found and rawequal(h.collider, box3D))
            assert(Physics.Raycast(ray, 100, LayerMask.GetMask("UI")) == false)
            local own, oh = box3D:Raycast(ray, 100)
            assert(own and math.abs(oh.distance - 4.5) < 1e-3)
            assert(Physics.RaycastAll(ray).Count == 1)
        end
    )"));
}

TEST_F(PhysicsScriptTest, OverlapQueriesFindTheCollidersAtAPointCircleAreaAndSphere) {
    Targets t = BuildTargets();
    ASSERT_TRUE(lua.state.SetGlobal("box2D", static_cast<Collider2D*>(t.box2D)));
    ASSERT_TRUE(lua.state.SetGlobal("box3D", t.box3D));
    if (!lua.HasMathTypes()) GTEST_SKIP() << "queries take vectors, registered by the math module";
    // The circle at x = 3.8 with radius 1 reaches 4.8, past the box's left face at 4.5, while the
    // one at x = 3 reaches only 4. The single-result calls give nil when nothing is found, and the
    // list forms give a list with Count 0. Lists are indexed from 0 as in C++, hence near[0].
    ASSERT_TRUE(lua.Run(R"(
        assert(rawequal(Physics2D.OverlapPoint(Vector2(5.2, 0.2)), box2D))
        assert(Physics2D.OverlapPoint(Vector2(7, 0)) == nil)
        assert(Physics2D.OverlapPoint(Vector2(5, 0), LayerMask.GetMask("Default")) == nil)
        assert(Physics2D.OverlapPointAll(Vector2(5, 0)).Count == 1)
        assert(rawequal(Physics2D.OverlapCircle(Vector2(3.8, 0), 1), box2D))
        assert(Physics2D.OverlapCircleAll(Vector2(3, 0), 1).Count == 0)
        assert(rawequal(Physics2D.OverlapArea(Vector2(4, -1), Vector2(6, 1)), box2D))
        assert(box2D:OverlapPoint(Vector2(5, 0.4)))
        local near = Physics.OverlapSphere(Vector3(0, 0, 4), 1)
        assert(near.Count == 1 and rawequal(near[0], box3D))
        assert(Physics.OverlapSphere(Vector3(0, 0, 4), 1, LayerMask.GetMask("Default")).Count == 0)
        assert(Physics.CheckSphere(Vector3(0, 0, 4.8), 0.5))
    )"));
}

TEST_F(PhysicsScriptTest, BodiesFallUnderGravityAsScriptsSetThemUp) {
    SceneObject* heavy = Make("heavy", Vector3(0, 10, 0));
    auto* falling = heavy->AddComponent<Rigidbody2D>();
    heavy->AddComponent<CircleCollider2D>();
    SceneObject* floating = Make("floating", Vector3(3, 10, 0));
    // This body gets no collider, so the test also covers one that has nothing to touch with.
    auto* still = floating->AddComponent<Rigidbody2D>();
    SceneObject* cube = Make("cube", Vector3(0, 10, 0));
    auto* body3D = cube->AddComponent<Rigidbody>();
    ASSERT_TRUE(lua.state.SetGlobal("falling", falling));
    ASSERT_TRUE(lua.state.SetGlobal("still", still));
    ASSERT_TRUE(lua.state.SetGlobal("body", body3D));
    // The mass of 3 should leave the fall unchanged, since gravity accelerates all masses alike;
    // only gravityScale doubles it. A drag of 0 keeps the cube in free fall, so its drop can be
    // worked out by hand.
    ASSERT_TRUE(lua.Run(R"(
        falling.gravityScale = 2
        falling.mass = 3
        still.gravityScale = 0
        assert(still.bodyType == RigidbodyType2D.Dynamic and not still.isKinematic)
        body.useGravity = true
        body.drag = 0
        body.constraints = RigidbodyConstraints.FreezeRotation
    )"));
    // The settings made from Lua have to take effect in these steps without any further call from
    // C++.
    Steps(25); // half a second of fixed steps
    // Twice the gravity: 2 * 9.81 * 0.5^2 / 2 ~ 2.45 units down.
    EXPECT_NEAR(heavy->transform()->position().y, 10 - 2.45f, 0.3f);
    // With a gravity scale of 0 nothing moves the body, so its height is compared without a drift
    // allowance.
    EXPECT_FLOAT_EQ(floating->transform()->position().y, 10.0f);
    // One gravity for half a second is 9.81 * 0.5^2 / 2 ~ 1.23. The tolerance leaves room for
    // summing in steps: updating velocity before position would give about 1.28.
    EXPECT_NEAR(cube->transform()->position().y, 10 - 1.23f, 0.2f);
    EXPECT_EQ(body3D->constraints, RigidbodyConstraints_FreezeRotation);
    // Setting bodyType has to show through isKinematic as well, as both describe the same state.
    // No vectors are needed here, so this runs before the skip.
    ASSERT_TRUE(lua.Run(R"(
        assert(still:IsAwake() or still:IsSleeping() ~= nil)
        still.bodyType = RigidbodyType2D.Kinematic
        assert(still.isKinematic)
    )"));

    if (!lua.HasMathTypes()) GTEST_SKIP() << "forces are vectors, registered by the math module";
    // The body is made Dynamic again so that the impulse can act on it. An impulse is divided by
    // the mass, 6 / 1 = 6, while VelocityChange adds its 2 directly. Both velocities are read
    // before the next step, so the forces have to show at once.
    ASSERT_TRUE(lua.Run(R"(
        still.bodyType = RigidbodyType2D.Dynamic
        still:AddForce(Vector2(6, 0), ForceMode2D.Impulse)
        assert(math.abs(still.velocity.x - 6) < 1e-3, "an impulse of 6 on a mass of 1")
        body:AddForce(Vector3(0, 0, 2), ForceMode.VelocityChange)
        assert(math.abs(body.velocity.z - 2) < 1e-3)
        assert(body.velocity.y < 0, "still falling")
    )"));
    // Five steps are 0.1 s, which at 6 units a second carries the body from x = 3 to about 3.6,
    // past the 3.5 asked for below.
    Steps(5);
    EXPECT_GT(floating->transform()->position().x, 3.5f);
}

// Forwards contact messages by name to the Lua global function of the same name, as script components do.
struct ScriptRelay : Component {
    // Borrowed from the fixture. It has to be set before the first message arrives, since
    // OnMessage uses it unchecked, and it must stay valid for as long as messages can come.
    engine::LuaState* state = nullptr;
    // Looks the function up anew for each message, so a script may define its handlers after the
    // component is added, as the tests below do. Returns false when there is no such function or
    // the argument is of another type, and true once the call has been made.
    bool OnMessage(const std::string& method, const std::any& argument) override {
        auto fn = state->GetGlobal<engine::LuaFunction>(method);
        if (!fn || !fn->IsValid()) return false;
        // The pointer form of any_cast gives null on a mismatch instead of throwing. It matches
        // the stored type exactly, so a BoxCollider2D* held in the argument would not be taken for
        // a Collider2D*.
        if (auto* other = std::any_cast<Collider2D*>(&argument)) fn->Call(*other);
        else if (auto* collision = std::any_cast<std::shared_ptr<Collision2D>>(&argument)) fn->Call(*collision);
        else return false;
        return true;
    }
};

// Drives a moving circle through a resting trigger and counts, in Lua, one entry and one exit.
TEST_F(PhysicsScriptTest, ATriggerReachesAScriptSideHandler) {
    // Without gravity the mover keeps to the x axis and crosses the zone at a steady speed.
    Physics2D::SetGravity(Vector2::zero);
    SceneObject* zone = Make("zone");
    auto* sensor = zone->AddComponent<BoxCollider2D>();
    sensor->isTrigger = true;
    SceneObject* mover = Make("mover", Vector3(-3, 0, 0));
    mover->AddComponent<CircleCollider2D>()->radius = 0.25f;
    mover->AddComponent<Rigidbody2D>()->SetVelocity(Vector2(5, 0));
    // Only the mover has a relay, so each handler runs once per event and its argument is the
    // zone's collider.
    mover->AddComponent<ScriptRelay>()->state = &lua.state;
    ASSERT_TRUE(lua.state.SetGlobal("sensor", static_cast<Collider2D*>(sensor)));
    // The count goes up after the assert, so a handler given the wrong collider leaves entered at
    // 0 and the C++ check fails. The zone has no body, so attachedRigidbody has to be nil.
    ASSERT_TRUE(lua.Run(R"(
        entered, exited = 0, 0
        function OnTriggerEnter2D(other)
            assert(rawequal(other, sensor) and other.isTrigger and other.attachedRigidbody == nil)
            entered = entered + 1
        end
        function OnTriggerExit2D(other) exited = exited + 1 end
    )"));
    // The mover's front edge goes from -2.75 to the zone's edge at -0.5 in 2.25 / 5 = 0.45 s. Its
    // rear edge leaves at x = 0.5 after 3.75 / 5 = 0.75 s. Two seconds of steps cover both events.
    Steps(100);
    EXPECT_EQ(lua.state.GetGlobal<int>("entered"), 1);
    EXPECT_EQ(lua.state.GetGlobal<int>("exited"), 1);
}

// Uses a solid wall in place of the trigger, so the handler receives a whole collision rather than
// a collider.
TEST_F(PhysicsScriptTest, ACollisionReachesAScriptSideHandlerWithItsContacts) {
    Physics2D::SetGravity(Vector2::zero);
    SceneObject* wall = Make("wall", Vector3(0, 0, 0));
    auto* wallBox = wall->AddComponent<BoxCollider2D>();
    SceneObject* ball = Make("ball", Vector3(-3, 0, 0));
    ball->AddComponent<CircleCollider2D>()->radius = 0.25f;
    ball->AddComponent<Rigidbody2D>()->SetVelocity(Vector2(5, 0));
    // The relay sits on the ball, so the collision is told from the ball's side: collider is the
    // wall's, and otherRigidbody is the ball's own body.
    ball->AddComponent<ScriptRelay>()->state = &lua.state;
    ASSERT_TRUE(lua.state.SetGlobal("wallBox", static_cast<Collider2D*>(wallBox)));
    // The wall has no body, so rigidbody is nil. The contact count, the contact list and
    // GetContact have to agree with each other. As hits goes up last, a failed assert keeps it at
    // 0.
    ASSERT_TRUE(lua.Run(R"(
        hits = 0
        function OnCollisionEnter2D(collision)
            assert(rawequal(collision.collider, wallBox), "the other side")
            assert(collision.rigidbody == nil and collision.otherRigidbody ~= nil)
            assert(collision.contactCount >= 1 and collision.contacts.Count == collision.contactCount)
            assert(rawequal(collision:GetContact(0).collider, wallBox))
            assert(collision.gameObject ~= nil)
            hits = hits + 1
        end
    )"));
    // The ball's front edge covers 2.25 units at 5 a second, so it touches the wall after about
    // 0.45 s of this one second. The count of 1 also shows that lasting contact is not reported as
    // a new entry.
    Steps(50);
    EXPECT_EQ(lua.state.GetGlobal<int>("hits"), 1);
}

TEST_F(PhysicsScriptTest, JointsAreTiedAndTunedFromScript) {
    Physics2D::SetGravity(Vector2::zero);
    SceneObject* anchorObject = Make("anchor", Vector3(0, 0, 0));
    auto* fixed = anchorObject->AddComponent<Rigidbody2D>();
    // A static anchor stays at the origin, so the bob's x is also its distance from the anchor.
    fixed->bodyType = RigidbodyType2D::Static;
    SceneObject* bob = Make("bob", Vector3(3, 0, 0));
    bob->AddComponent<Rigidbody2D>();
    bob->AddComponent<CircleCollider2D>();
    auto* spring = bob->AddComponent<SpringJoint2D>();
    // The bob carries both joints. The script disables the hinge, so the spring alone decides
    // where the bob comes to rest.
    auto* hinge = bob->AddComponent<HingeJoint2D>();
    ASSERT_TRUE(lua.state.SetGlobal("fixed", fixed));
    ASSERT_TRUE(lua.state.SetGlobal("spring", spring));
    ASSERT_TRUE(lua.state.SetGlobal("hinge", hinge));
    // autoConfigureDistance is turned off so that the distance of 1 is the one in use. A damping
    // ratio of 1 is critical damping, which lets the bob settle without swinging past. Reading
    // motor gives a copy, so a change to it reaches the joint only when the whole motor is
    // assigned back.
    ASSERT_TRUE(lua.Run(R"(
        spring.connectedBody = fixed
        spring.autoConfigureDistance = false
        spring.distance = 1
        spring.frequency = 4
        spring.dampingRatio = 1
        assert(rawequal(spring.connectedBody, fixed) and spring.attachedRigidbody ~= nil)
        local motor = hinge.motor
        motor.motorSpeed = 45
        assert(hinge.motor.motorSpeed == 0, "the motor is a copy until it is set back")
        hinge.motor = motor
        hinge.useMotor = true
        hinge.enabled = false
    )"));
    // These read the components directly, to show that the script's writes reached them and not
    // just their Lua side.
    EXPECT_EQ(spring->connectedBody.Get(), fixed);
    EXPECT_FLOAT_EQ(spring->frequency, 4.0f);
    EXPECT_FLOAT_EQ(hinge->motor.motorSpeed, 45.0f);
    // Two seconds are eight periods of a 4 Hz spring, ample time for the bob to come in from x =
    // 3.
    Steps(100);
    // The spring pulls the bob in to its rest length of 1.
    EXPECT_NEAR(bob->transform()->position().x, 1.0f, 0.1f);
    // Checked after stepping: the enabled joint has been built by then, and the disabled one has
    // not.
    ASSERT_TRUE(lua.Run("assert(spring.isBuilt and not hinge.isBuilt)"));
}

TEST_F(PhysicsScriptTest, LayerMasksByNameFromScript) {
    // Not undone at the end, because the fixture resets the names before each of its tests.
    LayerMask::SetLayerName(8, "Props");
    // Default and Water are layers 0 and 4, so their mask is 1 + 16 = 17, and Props on layer 8
    // gives 256 with the unknown name skipped. A call with ':' passes LayerMask itself as the
    // first argument, which must not be taken for a name. A table is accepted alone, but not after
    // a string.
    ASSERT_TRUE(lua.Run(R"(
        assert(LayerMask.NameToLayer("Water") == 4 and LayerMask.NameToLayer("Props") == 8)
        assert(LayerMask.NameToLayer("Nowhere") == -1)
        assert(LayerMask.LayerToName(5) == "UI" and LayerMask.LayerToName(40) == "")
        assert(LayerMask.GetMask("Default", "Water") == 17)
        assert(LayerMask.GetMask({"Props", "Nowhere"}) == 256)
        assert(LayerMask.GetMask() == 0)
        assert(LayerMask:GetMask("Water") == 16 and LayerMask:GetMask({"UI"}) == 32, "called with ':'")
        local m = LayerMask(16)
        assert(m.value == 16 and m:Contains(4) and not m:Contains(0))
        assert(not pcall(LayerMask.GetMask, "Water", {}), "names are strings")
    )"));
}

TEST_F(PhysicsScriptTest, DestroyedPhysicsComponentsRaiseNamingTheirClass) {
    struct Case {
        const char* className;
        const char* member;
        // Adds the component under test and returns it as its base class, so that one loop can
        // serve all cases.
        std::function<Component*(SceneObject*)> add;
    };
    // className serves both as the object's name and as the class expected in the error. The
    // members are a mix of properties and one method, AddForce, as reading either from a destroyed
    // object has to raise.
    const Case cases[] = {
        {"BoxCollider2D", "size", [](SceneObject* o) { return o->AddComponent<BoxCollider2D>(); }},
        {"CircleCollider2D", "isTrigger", [](SceneObject* o) { return o->AddComponent<CircleCollider2D>(); }},
        {"BoxCollider", "center", [](SceneObject* o) { return o->AddComponent<BoxCollider>(); }},
        {"Rigidbody2D", "velocity", [](SceneObject* o) { return o->AddComponent<Rigidbody2D>(); }},
        {"Rigidbody", "AddForce", [](SceneObject* o) { return o->AddComponent<Rigidbody>(); }},
        {"SpringJoint2D", "frequency", [](SceneObject* o) { return o->AddComponent<SpringJoint2D>(); }},
        {"HingeJoint2D", "motor", [](SceneObject* o) { return o->AddComponent<HingeJoint2D>(); }},
    };
    for (const Case& c : cases) {
        Component* component = c.add(Make(c.className));
        // Lua gets the object while it is alive, as a script that kept a reference would. It is
        // passed as Component*, so the class named in the error has to come from the object's real
        // type.
        ASSERT_TRUE(lua.state.SetGlobal("subject", component));
        // Destroying the object takes the component with it, so the C++ pointer is not used after
        // this line.
        Object::DestroyImmediate(component->gameObject());
        EXPECT_TRUE(lua.RaisesOnceDestroyed("subject", c.className, c.member)) << c.className;
    }
}

TEST_F(PhysicsScriptTest, EveryPhysicsClassAndEnumIsWalkable) {
    // The names are those scripts use, so a class or enum added to the bindings belongs in this
    // list too.
    EXPECT_TRUE(lua.Walkable(
        {"Collider", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "PhysicMaterial", "Collider2D",
         "BoxCollider2D", "CircleCollider2D", "PolygonCollider2D", "EdgeCollider2D", "CapsuleCollider2D",
         "PhysicsMaterial2D", "Rigidbody", "Rigidbody2D", "Joint", "SpringJoint", "FixedJoint", "Joint2D",
         "AnchoredJoint2D", "SpringJoint2D", "DistanceJoint2D", "HingeJoint2D", "JointMotor2D", "JointAngleLimits2D",
         "TargetJoint2D", "RaycastHit", "RaycastHit2D", "ContactPoint", "Collision", "ContactPoint2D", "Collision2D",
         "LayerMask", "ForceMode", "ForceMode2D", "RigidbodyType2D", "RigidbodyConstraints2D",
         "RigidbodyConstraints", "QueryTriggerInteraction", "CapsuleDirection2D", "PhysicMaterialCombine"}));
    // The query classes list their gravity, a math type.
    if (lua.HasMathTypes()) {
        EXPECT_TRUE(lua.Walkable({"Physics", "Physics2D"}));
    }
    // Enum values are checked as numbers. AllLayers is -1, every bit set, and DefaultRaycastLayers
    // is -5, which is ~(1 << 2): all layers but Ignore Raycast. Value types can be made from Lua
    // and start out empty, as the new hit shows.
    ASSERT_TRUE(lua.Run(R"(
        assert(ForceMode.Acceleration == 5 and ForceMode2D.Impulse == 1 and RigidbodyType2D.Static == 2)
        assert(Physics.AllLayers == -1 and Physics2D.DefaultRaycastLayers == -5)
        local hit = RaycastHit2D()
        assert(hit.collider == nil and hit.distance == 0)
        local motor = JointMotor2D()
        motor.motorSpeed = 90
        assert(motor.motorSpeed == 90)
        local mat = PhysicsMaterial2D("ice")
        mat.friction = 0
        assert(mat.name == nil or mat.name == "ice")
    )"));
}

} // namespace
} // namespace physics_test
