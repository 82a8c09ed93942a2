// Hit tests and screen positions on a small physics scene, child lookup, template copies, layers, shaders,
// world bounds and merged mesh colliders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/bridge/BridgeBindings.h"
#include "core/bridge/ZNUtils.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Template.h"
#include "engine/setup/EngineClasses.h"
#include "engine/setup/EngineSetup.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Builds small scenes in a fresh Runtime for each test and checks what the helpers find, measure
// or change in them. A base fixture installs the engine and captures the log, so tests can count
// reported errors as well as check results. A derived fixture adds a camera and boxes laid out so
// that screen pixels and world units coincide, which lets the picking tests use plain coordinates.
// Destroyed components disappear at the end of a frame, so the collider test has to step the
// runtime before it looks at what is left.
constexpr float EPS = 1e-4f;

// The size fits the camera of the hit tests: an orthographic half height of 15 shows 30 units on
// 30 pixels, and the 40:30 shape shows 40 units across.
RuntimeOptions SmallScreen() {
    RuntimeOptions o;
    o.screen.width = 40;
    o.screen.height = 30;
    o.screen.safeArea = Rect(0, 0, 40, 30);
    return o;
}

// Compares by component within EPS and goes on after a failure; the text tells apart the several
// checks of one test.
void ExpectNear(const Vector3& got, const Vector3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, EPS) << what;
    EXPECT_NEAR(got.y, want.y, EPS) << what;
    EXPECT_NEAR(got.z, want.z, EPS) << what;
}

// A unit cube around the origin.
std::shared_ptr<Mesh> Cube() {
    auto mesh = std::make_shared<Mesh>("cube");
    // The three low bits of i choose the sign on x, y and z. Vertex 5 is binary 101 and becomes
    // (0.5, -0.5, 0.5). The merge test relies on vertex 0 being the corner with three negative
    // coordinates.
    for (int i = 0; i < 8; ++i)
        mesh->vertices.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    // Two triangles cover the face at z = -0.5 and no other. That is enough here, since the bounds
    // come from the corners and the merge test compares index lists.
    mesh->SetTriangles({0, 1, 2, 1, 3, 2});
    return mesh;
}

class SceneObjectsTest : public ::testing::Test {
protected:
    // The steps need the Runtime, which exists by now because it is a member of the fixture. No
    // preference store is set or opened, so the tests do not depend on saved values.
    void SetUp() override {
        Log::SetConsoleEcho(false);
        PlayerPrefs::SetStore(nullptr);
        EngineSetupOptions options;
        options.openPreferences = false;
        InstallEngine(rt, options);
    }
    void TearDown() override {
        // Layer names are kept outside the Runtime and would outlive it, so a name given by one
        // test, such as Cats, must be cleared before the next.
        LayerMask::ResetLayerNames();
    }

    // Members are built in this order and destroyed in reverse, so the runtime is there before the
    // log capture and outlasts it.
    Runtime rt{SmallScreen()};
    test_support::LogCapture log;
};

// World units are screen pixels: the main camera looks down +z at a 4 x 4 box "Front" around (10, 10, 0),
// a 10 x 10 box "Back" behind it at z = 5, and Front's child "Handle" with its own box around (30, 10, 0).
class HitTest : public SceneObjectsTest {
protected:
    void SetUp() override {
        // The base set-up installs the engine and has to come before objects and components are
        // created.
        SceneObjectsTest::SetUp();
        SceneObject* o = SceneObject::Create("Main Camera");
        // The overloads without a camera argument look the camera up by this tag.
        o->tag = Camera::MAIN_CAMERA_TAG;
        o->transform()->SetPosition(Vector3(20, 15, -10));
        camera = o->AddComponent<Camera>();
        camera->orthographic = true;
        // With the camera at (20, 15) the view spans x from 0 to 40 and y from 0 to 30, so the
        // world point (10, 10) is also the pixel (10, 10).
        camera->orthographicSize = 15;
        front = Box("Front", Vector3(10, 10, 0), Vector3(4, 4, 1));
        back = Box("Back", Vector3(10, 10, 5), Vector3(10, 10, 1));
        handle = Box("Handle", Vector3(30, 10, 0), Vector3(2, 2, 1));
        // The second argument keeps the world position, so Handle stays at (30, 10, 0) and does
        // not shift by Front's (10, 10, 0).
        handle->SetParent(front, true);
    }
    // The collider is centred on the object, so a box of depth 1 at z = 5 has its near face at z =
    // 4.5.
    SceneObject* Box(const char* name, const Vector3& at, const Vector3& size) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetPosition(at);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }

    Camera* camera = nullptr;
    SceneObject* front = nullptr;
    SceneObject* back = nullptr;
    SceneObject* handle = nullptr;
};

// By default the first thing on the ray must be the object in question. With the last argument
// true it is enough that the object is somewhere on the ray. In both modes a hit on a child does
// not count for its parent, and a null object is not hit.
TEST_F(HitTest, TheNearestHitMustBelongToTheObjectItself) {
    const Vector3 atFront(10, 10, 0), atHandle(30, 10, 0), atNothing(35, 25, 0);
    struct Case {
        Vector3 point;
        SceneObject* object;
        bool all;
        bool hit;
    };
    for (const Case& c : std::vector<Case>{{atFront, front, false, true},
                                           {atFront, back, false, false}, // hidden behind Front
                                           {atFront, back, true, true},   // but on the ray
                                           {atHandle, front, false, false}, // a child is not the object
                                           {atHandle, front, true, false},
                                           {atHandle, handle, false, true},
                                           {atNothing, back, true, false},
                                           {atFront, nullptr, true, false}}) {
        // A new hit for each case keeps the result of an earlier one from satisfying the collider
        // check.
        RaycastHit hit;
        EXPECT_EQ(ZNUtils::IsScreenPointHitObject(c.point, c.object, camera, hit, c.all), c.hit)
            << (c.object ? c.object->name : "none") << " all=" << c.all;
        EXPECT_EQ(ZNUtils::IsScreenPointHitObject(c.point, c.object, camera, c.all), c.hit);
        // Leaving the camera out must give the same answer, because the fixture's camera carries
        // the main tag.
        EXPECT_EQ(ZNUtils::IsScreenPointHitObject(c.point, c.object, c.all), c.hit); // main camera
        if (c.hit) {
            EXPECT_EQ(hit.collider->gameObject(), c.object);
        }
    }
    // Without rayCastAll the nearest hit is stored even when it is another object's.
    RaycastHit nearest;
    EXPECT_FALSE(ZNUtils::IsScreenPointHitObject(atFront, back, nearest, false));
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest.collider->gameObject(), front);
    // Front is 1 deep around z = 0, so the ray along +z enters it at -0.5.
    EXPECT_NEAR(nearest.point.z, -0.5f, EPS);
    EXPECT_TRUE(ZNUtils::IsScreenPointHitObject(atFront, front, camera));
    // A camera passed as null means no hit. It does not fall back to the main camera, though one
    // exists at this point.
    EXPECT_FALSE(ZNUtils::IsScreenPointHitObject(atFront, front, static_cast<const Camera*>(nullptr)));

    // Without the tag there is no main camera to find, and the short overload answers false
    // instead of failing.
    camera->gameObject()->tag = "Untagged";
    EXPECT_FALSE(ZNUtils::IsScreenPointHitObject(atFront, front, false));
}

TEST_F(HitTest, WorldPointsAreAimedAtFromTheCamerasPosition) {
    // From (20, 15, -10) the line to Back's centre passes beside Front.
    RaycastHit hit;
    // Two thirds of the way, at z = 0, the ray is at x = 20 - 6.67 = 13.33, while Front ends at x
    // = 12. A ray straight along +z through the same point would have met Front first.
    EXPECT_TRUE(ZNUtils::IsWorldPointHitObject(Vector3(10, 10, 5), back, camera, hit, false));
    EXPECT_EQ(hit.collider->gameObject(), back);
    EXPECT_TRUE(ZNUtils::IsWorldPointHitObject(Vector3(10, 10, 0), front, camera));
    EXPECT_FALSE(ZNUtils::IsWorldPointHitObject(Vector3(10, 10, 0), back, false));
    // The ray runs on beyond the point it is aimed at. Aimed at (10, 10, 0), it passes through
    // Front and reaches z = 4.5 at about (5.5, 7.75), still within Back, which starts at 5 on both
    // axes.
    EXPECT_TRUE(ZNUtils::IsWorldPointHitObject(Vector3(10, 10, 0), back, true));
    EXPECT_TRUE(ZNUtils::IsWorldPointHitObject(Vector3(10, 10, 0), back, hit, true));
    EXPECT_FALSE(ZNUtils::IsWorldPointHitObject(Vector3(10, 10, 0), front, nullptr, false));
}

TEST_F(HitTest, TheClosestHitHonoursLayersAndDistance) {
    front->layer = 8;
    const Vector3 atFront(10, 10, 0);
    RaycastHit hit;
    // Here a null camera does mean the main camera, unlike in the hit tests by object. The mask -1
    // has all bits set and lets every layer through.
    ASSERT_TRUE(ZNUtils::ScreenPointRaycastClosestPoint(atFront, hit, -1, 1000, nullptr));
    EXPECT_EQ(hit.collider->gameObject(), front);
    // Clearing bit 8 hides Front from the ray, so Back becomes the closest hit at the same pixel.
    ASSERT_TRUE(ZNUtils::ScreenPointRaycastClosestPoint(atFront, hit, ~(1 << 8), 1000, camera));
    EXPECT_EQ(hit.collider->gameObject(), back);
    // Back's face is 14.2 from the near plane.
    EXPECT_FALSE(ZNUtils::ScreenPointRaycastClosestPoint(atFront, hit, ~(1 << 8), 12, camera));
    EXPECT_FALSE(ZNUtils::ScreenPointRaycastClosestPoint(Vector3(35, 25, 0), hit, -1, 1000, camera));
}

// The camera argument has no effect on the position: the untagged second camera stands at the
// origin and would place Front elsewhere, yet the pixel matches the main camera's view.
TEST_F(HitTest, ScreenPositionsComeFromTheMainCamera) {
    SceneObject* other = SceneObject::Create("Other");
    auto* side = other->AddComponent<Camera>();
    ExpectNear(ZNUtils::QueryPositionInScreen(front, side), Vector3(10, 10, 0), "front");
    // Back lies at z = 5 but the result has z = 0, so distances between two such positions are
    // purely on the screen.
    ExpectNear(ZNUtils::QueryPositionInScreen(back, nullptr), Vector3(10, 10, 0), "back, z dropped");
    // Front at x = 10 and Handle at x = 30 share the same y, which leaves 20 pixels.
    EXPECT_NEAR(ZNUtils::QueryDistanceInScreen(front, handle), 20.0f, EPS);
    // A missing object throws here, while the hit tests take it as a plain no.
    EXPECT_THROW(ZNUtils::QueryPositionInScreen(nullptr, nullptr), std::invalid_argument);
}

// The same name serves several C++ overloads, and the types of the Lua arguments choose among
// them: a camera or a boolean may stand in third place.
TEST_F(HitTest, ScriptsGetTheHitAsASecondResult) {
    lua::ClassList classes;
    AddEngineClasses(classes);
    AddBridgeClasses(classes);
    LuaState lua;
    ASSERT_TRUE(classes.RegisterInto(lua));
    lua.Globals().Set("front", front);
    lua.Globals().Set("back", back);
    lua.Globals().Set("cam", camera);
    // The hit is not passed in but returned second, and the closest-point call leaves the trailing
    // camera out. The expected depths are near faces: 5 - 0.5 for Back and 0 - 0.5 for Front. The
    // layers Default and UI are bits 0 and 5, so the script returns 1 + 32 = 33.
    LuaCallResult r = lua.DoString(R"lua(
        local at = Vector3(10, 10, 0)
        assert(ZNUtils.IsScreenPointHitObject(at, front, cam))
        assert(not ZNUtils.IsScreenPointHitObject(at, back, false))
        local ok, hit = ZNUtils.IsScreenPointHitObject(at, back, cam, true)
        assert(ok and math.abs(hit.point.z - 4.5) < 1e-4)
        local found, nearest = ZNUtils.ScreenPointRaycastClosestPoint(at, -1, 1000)
        assert(found and math.abs(nearest.point.z + 0.5) < 1e-4)
        assert(ZNUtils.FindObjectByNameInAllChildren(front, "Handle") ~= nil)
        assert(hit.collider.gameObject == back and hit.transform == back.transform)
        return ZNUtils.CalcLayer({"Default", "UI"})
    )lua");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.Get<int>(), 33);
}

// FindObjectByName looks at direct children and does not see X further down.
// FindObjectByNameInAllChildren searches whole subtrees, so with duplicate names the order of the
// children decides, not the depth.
TEST_F(SceneObjectsTest, ChildrenAreFoundByNameDirectOnesFirst) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* a = SceneObject::Create("A");
    a->SetParent(root);
    SceneObject* a1 = SceneObject::Create("A1");
    a1->SetParent(a);
    // Two objects share the name X: this one three levels below Root through A, the other two
    // levels below it through B. A search level by level would return the other one.
    SceneObject* deep = SceneObject::Create("X");
    deep->SetParent(a1);
    SceneObject* b = SceneObject::Create("B");
    b->SetParent(root);
    SceneObject* shallow = SceneObject::Create("X");
    shallow->SetParent(b);
    SceneObject* hidden = SceneObject::Create("Hidden");
    hidden->SetParent(b);
    hidden->SetActive(false);

    EXPECT_EQ(ZNUtils::FindObjectByName(root, "A"), a);
    EXPECT_EQ(ZNUtils::FindObjectByName(root, "X"), nullptr);
    EXPECT_EQ(ZNUtils::FindObjectByName(nullptr, "A"), nullptr);
    // Each child's whole subtree in order: A's deep X comes before B's own X.
    EXPECT_EQ(ZNUtils::FindObjectByNameInAllChildren(root, "X"), deep);
    EXPECT_EQ(ZNUtils::FindObjectByNameInAllChildren(b, "X"), shallow);
    // Inactive objects are found too.
    EXPECT_EQ(ZNUtils::FindObjectByNameInAllChildren(root, "Hidden"), hidden);
    // The search starts below the given object, so its own name does not match.
    EXPECT_EQ(ZNUtils::FindObjectByNameInAllChildren(root, "Root"), nullptr);
    EXPECT_EQ(ZNUtils::FindObjectByNameInAllChildren(nullptr, "X"), nullptr);
}

TEST_F(SceneObjectsTest, TemplatesAreCopiedFromTheBuiltInResources) {
    // The layer, the local position and the child all differ from what a newly created object
    // would have, so the checks below show that the template was really applied.
    std::shared_ptr<Template> t = Template::Parse(R"({"name": "Thing", "layer": 5, "components": [
        {"type": "Transform", "fields": {"localPosition": {"x": 1, "y": 2, "z": 3}}}],
        "children": [{"name": "Part"}]})",
                                                  "Thing");
    ASSERT_NE(t, nullptr);
    // The copies are requested by this path, so the template must be registered before the first
    // call.
    Resources::Register("Prefabs/Thing", t);
    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform()->SetPosition(Vector3(10, 0, 0));

    SceneObject* loose = ZNUtils::InstantiateTemplate("Prefabs/Thing");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->parent(), nullptr);
    EXPECT_EQ(loose->layer, 5);
    ASSERT_NE(ZNUtils::FindObjectByName(loose, "Part"), nullptr);

    // The template's position is taken as local to the parent. With the parent at x = 10 the copy
    // stands at (11, 2, 3) in the world.
    SceneObject* child = ZNUtils::InstantiateTemplate("Prefabs/Thing", parent);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent(), parent);
    ExpectNear(child->transform()->localPosition(), Vector3(1, 2, 3), "the template's local position");

    // In this form the position is in world space and replaces the template's own. Under the
    // parent at x = 10 the copy's local position is therefore (-10, 5, 0).
    SceneObject* placed = ZNUtils::InstantiateTemplate("Prefabs/Thing", Vector3(0, 5, 0), Quaternion::identity, parent);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->parent(), parent);
    ExpectNear(placed->transform()->position(), Vector3(0, 5, 0), "the given world position");

    // Passing a null parent is an error; a copy at the top level is made by leaving the parent
    // out.
    EXPECT_THROW(ZNUtils::InstantiateTemplate("Prefabs/Thing", nullptr), std::invalid_argument);
    EXPECT_EQ(ZNUtils::InstantiateTemplate("Prefabs/None"), nullptr);
    // The unknown path logs one entry and returns null. The count covers the whole test, so
    // neither the good copies nor the exception logged a warning or an error.
    EXPECT_EQ(log.Texts({LogType::Error, LogType::Warning}).size(), 1u);
}

// AddChild discards the child's own placement: local position, rotation and scale are reset,
// whatever they were before. The child starts with values unlike the defaults so that each reset
// shows.
TEST_F(SceneObjectsTest, AddedChildrenSitOnTheirParent) {
    SceneObject* parent = SceneObject::Create("Parent");
    parent->layer = 5;
    parent->transform()->SetPosition(Vector3(3, 4, 5));
    parent->transform()->SetLocalScale(Vector3(2, 2, 2));
    SceneObject* child = SceneObject::Create("Child");
    child->transform()->SetPosition(Vector3(9, 9, 9));
    child->transform()->SetLocalEulerAngles(Vector3(0, 0, 45));
    child->transform()->SetLocalScale(Vector3(7, 7, 7));

    EXPECT_EQ(ZNUtils::AddChild(parent, child, false), child);
    EXPECT_EQ(child->parent(), parent);
    // With the last argument false the child keeps its layer, though the parent is on 5.
    EXPECT_EQ(child->layer, 0);
    ExpectNear(child->transform()->localPosition(), Vector3::zero, "position");
    ExpectNear(child->transform()->localScale(), Vector3::one, "scale");
    EXPECT_NEAR(Quaternion::Angle(child->transform()->localRotation(), Quaternion::identity), 0.0f, 1e-3f);
    ExpectNear(child->transform()->position(), Vector3(3, 4, 5), "on the parent");

    ZNUtils::AddChild(parent, child, true);
    EXPECT_EQ(child->layer, 5);
    // A null parent moves the child to the top level and still resets its placement. There is no
    // parent layer to take over, so it keeps 5 from the call before.
    ZNUtils::AddChild(nullptr, child, true);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->layer, 5);
    ExpectNear(child->transform()->position(), Vector3::zero, "at the top level");
    EXPECT_THROW(ZNUtils::AddChild(parent, nullptr, true), std::invalid_argument);
}

TEST_F(SceneObjectsTest, BoundsEncloseTheMeshAndTheActiveChildren) {
    SceneObject* box = SceneObject::Create("Box");
    box->AddComponent<MeshFilter>()->sharedMesh = Cube();
    box->transform()->SetPosition(Vector3(10, 0, 0));
    box->transform()->SetLocalScale(Vector3(2, 4, 6));
    box->transform()->SetLocalEulerAngles(Vector3(0, 0, 90));
    Bounds b = ZNUtils::CalcObjectBoundsInWorld(box);
    ExpectNear(b.center, Vector3(10, 0, 0), "centre");
    // The unit cube is scaled to (2, 4, 6), and the quarter turn about z then swaps x and y.
    // Leaving out the rotation would give (2, 4, 6).
    ExpectNear(b.size(), Vector3(4, 2, 6), "the turned size");

    // A child without a mesh adds its position; a hidden one adds nothing.
    SceneObject* marker = SceneObject::Create("Marker");
    marker->SetParent(box, false);
    marker->transform()->SetPosition(Vector3(10, 5, 0));
    SceneObject* hidden = SceneObject::Create("Hidden");
    hidden->SetParent(box, false);
    hidden->AddComponent<MeshFilter>()->sharedMesh = Cube();
    // This position is far outside the box, so if the inactive child were counted, the minimum
    // below would drop to about -50.
    hidden->transform()->SetPosition(Vector3(-50, -50, -50));
    hidden->SetActive(false);
    b = ZNUtils::CalcObjectBoundsInWorld(box);
    // The cube alone spans 8 to 12, -1 to 1 and -3 to 3. The marker at y = 5 raises just the upper
    // y limit.
    ExpectNear(b.min(), Vector3(8, -1, -3), "min");
    ExpectNear(b.max(), Vector3(12, 5, 3), "max");

    b = ZNUtils::CalcObjectBoundsInWorld(marker);
    ExpectNear(b.center, Vector3(10, 5, 0), "a point");
    ExpectNear(b.size(), Vector3::zero, "of no size");
    // An inactive object gives an empty box at the origin and not at its own position, so a caller
    // can't tell it from a point there.
    b = ZNUtils::CalcObjectBoundsInWorld(hidden);
    ExpectNear(b.center, Vector3::zero, "an inactive object: the empty box");
    ExpectNear(b.size(), Vector3::zero, "an inactive object: the empty box");
    EXPECT_THROW(ZNUtils::CalcObjectBoundsInWorld(nullptr), std::invalid_argument);
}

// The box of a skinned mesh comes from its renderer's local bounds in its root bone's space; without a root
// bone it is not used, and a mesh filter on the same object wins.
TEST_F(SceneObjectsTest, SkinnedBoundsAreMeasuredFromTheRootBone) {
    SceneObject* hip = SceneObject::Create("Hip");
    hip->transform()->SetPosition(Vector3(5, 0, 0));
    hip->transform()->SetLocalScale(Vector3(2, 2, 2));
    SceneObject* body = SceneObject::Create("Body");
    // The body stands far from the hip so that the result tells whose space was used: through the
    // body the centre would be at x = -29.
    body->transform()->SetPosition(Vector3(-30, 0, 0));
    auto* skinned = body->AddComponent<SkinnedMeshRenderer>();
    skinned->SetLocalBounds(Bounds(Vector3(1, 0, 0), Vector3(2, 4, 0)));

    Bounds b = ZNUtils::CalcObjectBoundsInWorld(body);
    ExpectNear(b.center, Vector3(-30, 0, 0), "no root bone: the empty box at the object");
    ExpectNear(b.size(), Vector3::zero, "no root bone: of no size");

    skinned->SetRootBone(hip->transform());
    b = ZNUtils::CalcObjectBoundsInWorld(body);
    // The local centre x = 1 is doubled by the hip's scale and moved by its position: 5 + 2 * 1 =
    // 7. The size (2, 4, 0) doubles to (4, 8, 0).
    ExpectNear(b.center, Vector3(7, 0, 0), "the local centre through the root bone");
    ExpectNear(b.size(), Vector3(4, 8, 0), "the local size scaled by the root bone");

    // The root bone remains set, so this shows that the mesh filter takes precedence and is
    // measured in the object's own space.
    body->AddComponent<MeshFilter>()->sharedMesh = Cube();
    b = ZNUtils::CalcObjectBoundsInWorld(body);
    ExpectNear(b.center, Vector3(-30, 0, 0), "a mesh filter comes first");
    ExpectNear(b.size(), Vector3(1, 1, 1), "a mesh filter comes first");
}

TEST_F(SceneObjectsTest, LayerMasksAndRendererLayersGoByName) {
    // This changes shared layer names; the fixture's TearDown undoes it.
    LayerMask::SetLayerName(8, "Cats");
    struct Case {
        std::vector<std::string> names;
        int mask;
    };
    // A mask has one bit for each named layer: Default is 1, UI is 32 and Cats is 1 << 8 = 256. No
    // names give 0. An unknown name adds no bit and is logged, while the known ones still count.
    for (const Case& c : std::vector<Case>{{{"Default", "UI"}, 33}, {{"Cats"}, 256}, {{}, 0}, {{"UI", "Nope"}, 32}})
        EXPECT_EQ(ZNUtils::CalcLayer(c.names), c.mask) << c.mask;
    EXPECT_EQ(log.Texts({LogType::Error, LogType::Warning}).size(), 1u); // the unknown name

    SceneObject* root = SceneObject::Create("Root");
    root->AddComponent<SpriteRenderer>();
    SceneObject* child = SceneObject::Create("Child");
    child->SetParent(root);
    child->AddComponent<MeshRenderer>();
    SceneObject* plain = SceneObject::Create("Plain");
    plain->SetParent(root);
    SceneObject* hidden = SceneObject::Create("Hidden");
    hidden->SetParent(root);
    hidden->AddComponent<MeshRenderer>();
    hidden->SetActive(false);

    // The layer goes to active objects that have a renderer of some kind. Plain has none and
    // Hidden is inactive, so both stay on 0.
    ZNUtils::SetAllRenderersLayer(root, "Cats");
    EXPECT_EQ(root->layer, 8);
    EXPECT_EQ(child->layer, 8);
    EXPECT_EQ(plain->layer, 0);
    EXPECT_EQ(hidden->layer, 0);
    // An unknown layer name leaves the objects as they were and adds a log entry. The count of 2
    // includes the one from the mask cases above.
    ZNUtils::SetAllRenderersLayer(root, "Dogs");
    EXPECT_EQ(root->layer, 8);
    EXPECT_EQ(log.Texts({LogType::Error, LogType::Warning}).size(), 2u);
}

TEST_F(SceneObjectsTest, ShadersGoIntoTheRenderersOwnMaterials) {
    // Three renderers start out with this one material, so writing the shader straight into it
    // would change objects outside the tree as well.
    auto shared = std::make_shared<Material>(Shader::Find("Sprites/Default"));
    auto glow = std::make_shared<Shader>("Test/Glow");
    SceneObject* root = SceneObject::Create("Root");
    root->AddComponent<MeshRenderer>()->SetSharedMaterial(shared);
    SceneObject* child = SceneObject::Create("Child");
    child->SetParent(root);
    child->AddComponent<MeshRenderer>()->SetSharedMaterial(shared);
    SceneObject* bare = SceneObject::Create("Bare");
    bare->SetParent(root);
    auto* bareRenderer = bare->AddComponent<MeshRenderer>();
    SceneObject* other = SceneObject::Create("Other");
    auto* otherRenderer = other->AddComponent<MeshRenderer>();
    otherRenderer->SetSharedMaterial(shared);
    const std::shared_ptr<Shader> before = shared->shader;

    // The call replaces the materials under root by copies and sets the shader there. The child's
    // copy is implied too: it shows the new shader while the shared material still has the old
    // one.
    ZNUtils::SetShader(root, glow);
    EXPECT_EQ(root->GetComponent<MeshRenderer>()->sharedMaterial()->shader, glow);
    EXPECT_EQ(child->GetComponent<MeshRenderer>()->sharedMaterial()->shader, glow);
    EXPECT_NE(root->GetComponent<MeshRenderer>()->sharedMaterial(), shared);
    EXPECT_EQ(shared->shader, before);
    EXPECT_EQ(otherRenderer->sharedMaterial(), shared);
    // A renderer without a material is passed over and is not given a new one.
    EXPECT_EQ(bareRenderer->sharedMaterial(), nullptr);

    // A null shader changes nothing and does not even make a copy, so the renderer still holds the
    // shared material.
    ZNUtils::SetShader(other, nullptr);
    EXPECT_EQ(otherRenderer->sharedMaterial(), shared);
    EXPECT_THROW(ZNUtils::SetShader(nullptr, glow), std::invalid_argument);
}

TEST_F(SceneObjectsTest, MeshCollidersMergeIntoOneOnTheTarget) {
    SceneObject* target = SceneObject::Create("Target");
    // The target is moved off the origin to show which space the merged vertices use: in world
    // space the first one would have x = 9.5.
    target->transform()->SetPosition(Vector3(10, 0, 0));
    target->AddComponent<MeshCollider>()->sharedMesh = Cube();
    SceneObject* part = SceneObject::Create("Part");
    part->SetParent(target, false);
    part->transform()->SetLocalPosition(Vector3(0, 3, 0));
    part->transform()->SetLocalScale(Vector3(2, 2, 2));
    part->AddComponent<MeshCollider>()->sharedMesh = Cube();
    part->AddComponent<Rigidbody>();
    SceneObject* hidden = SceneObject::Create("Hidden");
    hidden->SetParent(target, false);
    hidden->AddComponent<MeshCollider>()->sharedMesh = Cube();
    hidden->SetActive(false);

    MeshCollider* merged = ZNUtils::CombineMeshCollidersToTarget(target, true);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->gameObject(), target);
    ASSERT_NE(merged->sharedMesh, nullptr);
    const Mesh& mesh = *merged->sharedMesh;
    // Two cubes of 8 vertices each; the inactive child's collider is left out.
    ASSERT_EQ(mesh.vertexCount(), 16);
    ExpectNear(mesh.vertices[0], Vector3(-0.5f, -0.5f, -0.5f), "the target's own, in its space");
    // The part's corner is scaled and then moved: -0.5 * 2 = -1 on each axis, plus 3 on y, gives
    // (-1, 2, -1).
    ExpectNear(mesh.vertices[8], Vector3(-1, 2, -1), "the part's, scaled and moved");
    // The second cube's indices are raised by the 8 vertices already in the mesh. Without that
    // shift its triangles would point into the first cube.
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 1, 3, 2, 8, 9, 10, 9, 11, 10}));

    rt.Step(1.0f / 60); // the old colliders go at the end of the frame
    // Comparing the whole list shows that the target's earlier collider is gone and that the
    // merged one was not removed with it.
    EXPECT_EQ(target->GetComponents<MeshCollider>(), std::vector<MeshCollider*>{merged});
    EXPECT_EQ(part->GetComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(part->GetComponent<Rigidbody>(), nullptr);
    // The inactive child was not merged, so it keeps its collider.
    EXPECT_NE(hidden->GetComponent<MeshCollider>(), nullptr);

    // Keeping the bodies.
    SceneObject* second = SceneObject::Create("Second");
    second->AddComponent<MeshCollider>()->sharedMesh = Cube();
    second->AddComponent<Rigidbody>();
    ZNUtils::CombineMeshCollidersToTarget(second, false);
    rt.Step(1.0f / 60);
    // The second argument decides about rigid bodies and nothing else: with false the body stays,
    // while the old collider is still replaced by the merged one.
    EXPECT_NE(second->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(second->GetComponents<MeshCollider>().size(), 1u);
}

} // namespace
