/*
 * Checks how pointer raycasters turn a screen position into hits on 2D and 3D colliders. The
 * fixture builds one camera and two targets; a test adds raycasters and either asks one directly
 * through Hits, or makes an event system and lets that pick the winner through TopHit or deliver a
 * press. Positions are in screen pixels, either written out or projected through the camera, which
 * must still exist for that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physicsui/Physics2DRaycaster.h"
#include "engine/physicsui/PhysicsRaycaster.h"
#include "engine/physicsui/PhysicsUiClasses.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/EngineScript.h"

using namespace engine;

namespace {

// An orthographic main camera at z = -10 looking along +z (108 pixels per world unit on the 1080-pixel screen),
// a 3D box at the centre of the screen and a 2D box beside it.
class RaycastersTest : public uitest::UiFixture {
protected:
    RaycastersTest() {
        RegisterPhysicsUiTypes();
        SceneObject* o = SceneObject::Create("Main Camera");
        // A raycaster on another object falls back to the main camera, which this tag marks.
        o->tag = Camera::MAIN_CAMERA_TAG;
        o->transform()->SetPosition(Vector3(0, 0, -10));
        camera = o->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5;
        box = SceneObject::Create("Box");
        box->AddComponent<BoxCollider>()->size = Vector3(2, 2, 2);
        flat = SceneObject::Create("Flat");
        flat->transform()->SetPosition(Vector3(3, 0, 0));
        flat->AddComponent<BoxCollider2D>()->size = Vector2(2, 2);
    }
    // Asks a single raycaster with no event system behind the event data, so nothing from another
    // raycaster mixes in.
    std::vector<RaycastResult> Hits(BaseRaycaster* r, Vector2 at) {
        PointerEventData data(nullptr);
        data.position = at;
        std::vector<RaycastResult> hits;
        r->Raycast(data, hits);
        return hits;
    }
    static std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
        std::vector<std::string> n;
        // A result without an object still gives an entry, so the list is as long as the hits.
        for (const RaycastResult& h : hits) n.push_back(h.gameObject ? h.gameObject->name : "?");
        return n;
    }
    // Drops the depth that WorldToScreenPoint gives in z. With 108 pixels per unit, flat at x = 3
    // lands at 960 + 324 = 1284.
    Vector2 OnScreen(SceneObject* o) const {
        Vector3 s = camera->WorldToScreenPoint(o->transform()->position());
        return Vector2(s.x, s.y);
    }

    Camera* camera = nullptr;
    SceneObject* box = nullptr;
    SceneObject* flat = nullptr;
};

TEST_F(RaycastersTest, EachRaycasterHitsItsOwnKindOfColliderWithItsCameraAsEventCamera) {
    auto* r3 = camera->gameObject()->AddComponent<PhysicsRaycaster>();
    auto* r2 = camera->gameObject()->AddComponent<Physics2DRaycaster>();
    std::vector<RaycastResult> hits = Hits(r3, OnScreen(box));
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Box"}));
    EXPECT_EQ(hits[0].eventCamera.Get(), camera);
    EXPECT_EQ(hits[0].module, r3);
    EXPECT_TRUE(hits[0].hasCameraDepth);
    EXPECT_NEAR(hits[0].worldPosition.z, -1, 1e-4) << "the front face";
    // The camera is at z = -10 and the box's face at z = -1, 9 apart; distance counts from the
    // near plane, so the gap before it is taken off.
    EXPECT_NEAR(hits[0].distance, 9 - camera->nearClipPlane(), 1e-3) << "from the near plane";
    EXPECT_TRUE(Hits(r3, OnScreen(flat)).empty());

    hits = Hits(r2, OnScreen(flat));
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Flat"}));
    EXPECT_EQ(hits[0].eventCamera.Get(), camera);
    EXPECT_NEAR(hits[0].worldPosition.x, 3, 1e-4);
    EXPECT_TRUE(Hits(r2, OnScreen(box)).empty());
    EXPECT_EQ(r3->eventCamera(), camera);
}

// A layer is hit only if all three masks include it; clearing bit 8 in any one is enough to lose
// both targets.
struct MaskCase {
    const char* name;
    int cullingMask, cameraEventMask, raycasterMask;
    bool hits;
};

class RaycasterMaskTest : public RaycastersTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RaycasterMaskTest, TheCamerasMasksAndTheRaycastersMaskAllFilter) {
    const MaskCase& c = GetParam();
    // Both targets share layer 8, so one set of masks decides for the 3D and the 2D raycaster
    // alike.
    box->layer = 8;
    flat->layer = 8;
    camera->cullingMask = c.cullingMask;
    camera->eventMask = c.cameraEventMask;
    auto* r3 = camera->gameObject()->AddComponent<PhysicsRaycaster>();
    auto* r2 = camera->gameObject()->AddComponent<Physics2DRaycaster>();
    r3->SetEventMask(c.raycasterMask);
    r2->SetEventMask(c.raycasterMask);
    EXPECT_EQ(Hits(r3, OnScreen(box)).size(), c.hits ? 1u : 0u);
    EXPECT_EQ(Hits(r2, OnScreen(flat)).size(), c.hits ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Masks, RaycasterMaskTest,
                         ::testing::Values(MaskCase{"AllLayers", -1, -1, -1, true},
                                           MaskCase{"CameraDoesNotDrawTheLayer", ~(1 << 8), -1, -1, false},
                                           MaskCase{"CameraTakesNoEventsThere", -1, ~(1 << 8), -1, false},
                                           MaskCase{"RaycasterSkipsTheLayer", -1, -1, ~(1 << 8), false},
                                           MaskCase{"OnlyThatLayer", 1 << 8, 1 << 8, 1 << 8, true}),
                         [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST_F(RaycastersTest, NothingOutsideTheViewportOrBeyondTheFarPlane) {
    auto* r3 = camera->gameObject()->AddComponent<PhysicsRaycaster>();
    camera->rect = Rect(0, 0, 0.5f, 1);
    EXPECT_TRUE(Hits(r3, Vector2(1500, 540)).empty()) << "the right half is outside the viewport";
    camera->rect = Rect(0, 0, 1, 1);
    // The view now ends at z = -5, short of the box's face at z = -1.
    camera->SetFarClipPlane(5);
    EXPECT_TRUE(Hits(r3, OnScreen(box)).empty());
    camera->SetFarClipPlane(1000);
    EXPECT_EQ(Hits(r3, OnScreen(box)).size(), 1u);
}

TEST_F(RaycastersTest, ARaycasterOffTheCameraUsesTheMainCameraAndNoneFindsNothing) {
    auto* r3 = SceneObject::Create("Elsewhere")->AddComponent<PhysicsRaycaster>();
    EXPECT_EQ(r3->eventCamera(), camera);
    EXPECT_EQ(Hits(r3, OnScreen(box)).size(), 1u);
    // After this the event camera must read null and not a stale pointer. The screen centre is
    // written out below because OnScreen needs the camera.
    Object::DestroyImmediate(camera->gameObject());
    EXPECT_EQ(r3->eventCamera(), nullptr);
    EXPECT_TRUE(Hits(r3, Vector2(960, 540)).empty());
}

TEST_F(RaycastersTest, TheEventSystemSortsPhysicsHitsByDistanceAndSpritesByOrder) {
    MakeEventSystem();
    camera->gameObject()->AddComponent<PhysicsRaycaster>();
    camera->gameObject()->AddComponent<Physics2DRaycaster>();
    flat->transform()->SetPosition(Vector3(0, 0, -3)); // in front of the box
    // Flat is 7 from the camera against 9 for the box's face; moved to z = 3 it is 13 away.
    EXPECT_EQ(TopHit(Vector2(960, 540)), "Flat");
    flat->transform()->SetPosition(Vector3(0, 0, 3)); // behind it
    EXPECT_EQ(TopHit(Vector2(960, 540)), "Box");

    SceneObject* back = SceneObject::Create("Back");
    back->transform()->SetPosition(Vector3(0, 0, 5));
    back->AddComponent<BoxCollider2D>()->size = Vector2(2, 2);
    // Sorting order is compared before distance: at z = 5 this is the farthest of the three.
    back->AddComponent<SpriteRenderer>()->sortingOrder = 5;
    EXPECT_EQ(TopHit(Vector2(960, 540)), "Back") << "a sprite drawn above wins over nearer colliders";
}

TEST_F(RaycastersTest, PressesOnWorldObjectsCarryThePressCamera) {
    MakeEventSystem();
    camera->gameObject()->AddComponent<PhysicsRaycaster>();
    // Notes which camera the event names while the press is being handled.
    struct PressProbe : Component, IPointerDownHandler {
        void OnPointerDown(PointerEventData& e) override { pressCamera = e.pressEventCamera(); }
        Component* pressCamera = nullptr;
    };
    auto* probe = box->AddComponent<PressProbe>();
    Frame();
    InputSimulator::PressTouch(0, OnScreen(box));
    Frame();
    EXPECT_EQ(probe->pressCamera, camera);
    // Lift the finger and run a frame so that no touch stays down past the test.
    InputSimulator::ReleaseTouch(0);
    Frame();
}

TEST_F(RaycastersTest, ScriptsAddTheRaycastersAndAskThem) {
    test_support::EngineScript script;
    ASSERT_TRUE(script.Registered());
    // One raycaster is added by class and one by name. The x of 1284 is flat's centre on screen,
    // and the returned hits are counted with # but indexed from 0.
    EXPECT_TRUE(script.Run(R"(
        local cam = SceneObject.Find("Main Camera")
        local r = cam:AddComponent(PhysicsRaycaster)
        local r2 = cam:AddComponent("Physics2DRaycaster")
        assert(r.eventMask == -1 and r.finalEventMask == -1)
        r.eventMask = 1
        assert(r.finalEventMask == 1)
        assert(r2.eventCamera == cam:GetComponent(Camera))
        local data = PointerEventData(nil)
        data.position = Vector2(1284, 540)
        local hits = r2:Raycast(data)
        assert(#hits == 1 and hits[0].gameObject.name == "Flat", tostring(#hits))
    )"));
}

} // namespace
