/*
 * Steers simulated touches and mouse clicks at objects with colliders and checks which
 * notifications come out, to whom and in what order. The first tests drive GameViewInputManager,
 * whose named messages are noted by MessageLog components; the later ones drive
 * ColliderEventTriggerListener, whose callbacks write "kind:object" into the fixture's log. Each
 * change of input is followed by a frame, so that it is seen before the next one. UI under the
 * pointer and the global flag in InputTool block both dispatchers, and a test that sets the flag
 * clears it again.
 */
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <string>
#include <vector>

#include "engine/physicsui/PhysicsRaycaster.h"
#include "tests/toolkit/TouchTestSupport.h"
#include "toolkit/touch/ColliderEventChecker.h"
#include "toolkit/touch/ColliderEventTriggerListener.h"
#include "toolkit/touch/GameViewInputManager.h"
#include "toolkit/touch/InputTool.h"

using namespace engine;
using touchtest::TouchFixture;

namespace {

// Notes the messages it gets by name, with their touch records.
class MessageLog : public Component {
public:
    bool OnMessage(const std::string& method, const std::any& argument) override {
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test; other messages leave both lists untouched.
        if (method.rfind("On", 0) != 0) return false;
        // The return skips both lists, so the record kept for a run of moves is that of its first
        // move. Another message in between starts a new run.
        if (!names.empty() && names.back() == method && method == "OnMove") return true; // one per run of moves
        names.push_back(method);
        // The pointer form of any_cast gives null for another type instead of throwing, so a
        // message without a touch record adds a name but no event.
        if (const auto* e = std::any_cast<GameViewInputManager::TouchEvent>(&argument)) events.push_back(*e);
        return true;
    }
    std::vector<std::string> names;
    std::vector<GameViewInputManager::TouchEvent> events;
};

using Names = std::vector<std::string>;

class ColliderEventsTest : public TouchFixture {
protected:
    SceneObject* Flat2D(const std::string& name, Vector3 at) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetPosition(at);
        // A side of 2 units reaches one unit each way: B, placed at (3, 3), spans 2 to 4 on both
        // axes.
        o->AddComponent<BoxCollider2D>()->size = Vector2(2, 2);
        return o;
    }
    // An overlay image over a screen point: UI that covers what is below it.
    void CoverWithUi(Vector2 screen) {
        // Without an event system the pointer is over no UI, whatever the canvas shows, so the
        // cover brings one along.
        MakeEventSystem();
        Canvas* canvas = MakeCanvas("Overlay");
        // The image is placed from the middle of the 1920 x 1080 screen: the point (960, 540)
        // becomes the offset (0, 0).
        MakeImage("Panel", canvas, screen - Vector2(960, 540), {200, 200});
    }
    void Hold(int frames) { Frame(frames); }
};

// ---- the 2D game-view dispatcher

struct GameViewCase {
    const char* name;
    // With a receiver set, the messages go to it instead of to the touched object.
    bool receiver;
    const char* pressOn; // "A", "B" or "" for empty space
    const char* releaseOn;
    int heldFrames; // frames between the press frame and the release frame
    // Names expected at A, at B and at the receiver; an empty list means that nothing may arrive
    // there.
    Names atA, atB, atReceiver;
};

class GameViewInputTest : public ColliderEventsTest, public ::testing::WithParamInterface<GameViewCase> {};

TEST_P(GameViewInputTest, MessageSequences) {
    const GameViewCase& c = GetParam();
    SceneObject* a = flat;
    SceneObject* b = Flat2D("B", Vector3(3, 3, 0));
    auto* logA = a->AddComponent<MessageLog>();
    auto* logB = b->AddComponent<MessageLog>();
    SceneObject* receiver = SceneObject::Create("Receiver");
    auto* logR = receiver->AddComponent<MessageLog>();
    auto* manager = SceneObject::Create("Input")->AddComponent<GameViewInputManager>();
    if (c.receiver) manager->messageReceiver = Ref<SceneObject>(receiver);
    Frame();
    auto where = [&](const std::string& n) {
        // An empty name stands for a point 500 pixels left of A and 300 above it, which hits
        // neither A nor B.
        return n == "A" ? OnScreen(a) : n == "B" ? OnScreen(b) : OnScreen(a) + Vector2(-500, 300);
    };
    InputSimulator::PressTouch(0, where(c.pressOn));
    Frame();
    // With equal press and release points the touch merely stays where it is, and the cases still
    // expect an OnMove from it.
    InputSimulator::MoveTouch(0, where(c.releaseOn));
    Hold(c.heldFrames);
    InputSimulator::ReleaseTouch(0, where(c.releaseOn));
    Frame();
    EXPECT_EQ(logA->names, c.atA);
    EXPECT_EQ(logB->names, c.atB);
    EXPECT_EQ(logR->names, c.atReceiver);
    EXPECT_FALSE(manager->isTouchDown());
    EXPECT_FALSE(manager->touchEvent().has_value()) << "the record is dropped at the release";
}

// A tap held for 24 frames still clicks and one held for 36 does not, so the time limit lies
// between. Going from A to B, the pressed object and the one under the pointer both hear the move
// and the release, but no click follows because the two differ. A tap on empty space has no OnDown
// and sends OnClickNone in place of OnClick.
INSTANTIATE_TEST_SUITE_P(
    Touches, GameViewInputTest,
    ::testing::Values(
        GameViewCase{"QuickTap", false, "A", "A", 24, {"OnDown", "OnMove", "OnClick", "OnUp"}, {}, {}},
        GameViewCase{"LongPress", false, "A", "A", 36, {"OnDown", "OnMove", "OnUp"}, {}, {}},
        GameViewCase{"EmptyTapToReceiver", true, "", "", 6, {}, {}, {"OnMove", "OnClickNone", "OnUp"}},
        GameViewCase{"EmptyTapWithoutReceiver", false, "", "", 6, {}, {}, {}},
        GameViewCase{"AToB", false, "A", "B", 6, {"OnDown", "OnMove", "OnUp"}, {"OnMove", "OnUp"}, {}},
        GameViewCase{"TapOnAToReceiver", true, "A", "A", 6, {}, {}, {"OnDown", "OnMove", "OnClick", "OnUp"}}),
    [](const ::testing::TestParamInfo<GameViewCase>& info) { return std::string(info.param.name); });

TEST_F(ColliderEventsTest, TouchRecordsCarryWorldPointsAndObjects) {
    auto* log = flat->AddComponent<MessageLog>();
    SceneObject::Create("Input")->AddComponent<GameViewInputManager>();
    Frame();
    const Vector2 at = OnScreen(flat);
    InputSimulator::PressTouch(0, at);
    Frame();
    InputSimulator::MoveTouch(0, at + Vector2(54, 0)); // half a world unit
    Frame();
    InputSimulator::ReleaseTouch(0, at + Vector2(54, 0));
    Frame();
    // Stops the test when no message came, since front() and back() on an empty list would be
    // undefined.
    ASSERT_EQ(log->names, (Names{"OnDown", "OnMove", "OnClick", "OnUp"}));
    const GameViewInputManager::TouchEvent& down = log->events.front();
    EXPECT_NEAR(down.pressPosition.x, 3, 1e-4);
    EXPECT_EQ(down.pressObject.Get(), flat);
    EXPECT_EQ(down.pointerOnObject.Get(), nullptr) << "no move has looked yet";
    const GameViewInputManager::TouchEvent& up = log->events.back();
    // 54 pixels at 108 to the unit are 0.5, added to the press at x = 3.
    EXPECT_NEAR(up.position.x, 3.5, 1e-4);
    // The finger did not move in the release frame, yet the record still carries the half unit.
    EXPECT_NEAR(up.delta.x, 0.5, 1e-4);
    EXPECT_EQ(up.pointerOnObject.Get(), flat);

    // Script components that take the messages read the record's fields.
    touchtest::ToolkitScript script;
    // The whole record is handed over as one global, and the script reads its fields by name. An
    // object reference that was never set reads as nil there.
    script.state.SetGlobal("ev", up);
    EXPECT_TRUE(script.Run(R"(
        assert(math.abs(ev.position.x - 3.5) < 1e-4 and math.abs(ev.delta.x - 0.5) < 1e-4)
        assert(math.abs(ev.pressPosition.x - 3) < 1e-4)
        assert(ev.pressObject.name == "Flat" and ev.pointerOnObject.name == "Flat")
        local fresh = GameViewInputManager.TouchEvent()
        assert(fresh.pressObject == nil)
    )"));
}

TEST_F(ColliderEventsTest, GameViewIgnoresPressesOverUiAndWhenToldThePointerIsOnUi) {
    auto* log = flat->AddComponent<MessageLog>();
    auto* manager = SceneObject::Create("Input")->AddComponent<GameViewInputManager>();
    CoverWithUi(OnScreen(flat));
    Frame();
    // An empty list of moves makes this a press and release in place.
    Swipe(0, OnScreen(flat), {});
    EXPECT_TRUE(log->names.empty()) << "a press over UI starts nothing";
    manager->isCheckOnUiCanvas = false;
    Swipe(0, OnScreen(flat), {});
    EXPECT_EQ(log->names, (Names{"OnDown", "OnMove", "OnClick", "OnUp"})) << "unless told not to look";

    log->names.clear();
    manager->isCheckOnUiCanvas = true;
    // The overlay has to go first; otherwise it could be what blocks the press, and the flag would
    // prove nothing.
    Object::DestroyImmediate(SceneObject::Find("Overlay"));
    InputTool::SetIsOnUI(true);
    EXPECT_TRUE(InputTool::CheckMouseOnUI());
    Swipe(0, OnScreen(flat), {});
    EXPECT_TRUE(log->names.empty()) << "isOnUI blocks everywhere";
    InputTool::SetIsOnUI(false);
}

TEST_F(ColliderEventsTest, ATouchThatEndsOverUiOrUnderASecondFingerStillSendsOnUp) {
    auto* log = flat->AddComponent<MessageLog>();
    SceneObject::Create("Input")->AddComponent<GameViewInputManager>();
    // The panel covers the middle of the screen, away from the flat object, so the press is free
    // and just the release lies over UI.
    CoverWithUi(Vector2(960, 540));
    Frame();
    InputSimulator::PressTouch(0, OnScreen(flat));
    Frame();
    InputSimulator::MoveTouch(0, Vector2(960, 540));
    Frame();
    InputSimulator::ReleaseTouch(0, Vector2(960, 540));
    Frame();
    EXPECT_EQ(log->names, (Names{"OnDown", "OnMove", "OnUp"})) << "released over UI: OnUp alone";

    log->names.clear();
    InputSimulator::PressTouch(0, OnScreen(flat));
    Frame();
    // Finger 0 never leaves the object and would click if it were alone; the second finger, still
    // down at the release, takes the click away.
    InputSimulator::PressTouch(1, OnScreen(flat) + Vector2(300, 0));
    Frame();
    InputSimulator::ReleaseTouch(0, OnScreen(flat));
    Frame();
    InputSimulator::ReleaseTouch(1);
    Frame();
    EXPECT_EQ(log->names, (Names{"OnDown", "OnMove", "OnUp"})) << "released beside a second finger: OnUp alone";
}

// ---- 3D collider listeners

class ColliderListenerTest : public ColliderEventsTest {
protected:
    ColliderEventTriggerListener* Listen(SceneObject* o) {
        ColliderEventTriggerListener* l = ColliderEventTriggerListener::Get(o);
        auto note = [this](const char* kind) {
            // The outer call fixes the kind and returns a callback of the shape the events take.
            // The kinds are string literals, so the stored pointer stays valid.
            return [this, kind](SceneObject* go) { log.push_back(std::string(kind) + ":" + go->name); };
        };
        l->OnClick.Add(note("click"));
        l->OnDown.Add(note("down"));
        l->OnUp.Add(note("up"));
        return l;
    }
    void Click(Vector2 down, Vector2 up) {
        // Press, move and release each get a frame, so the release is judged with the pointer
        // already at its new place.
        InputSimulator::PressMouse(down);
        Frame();
        InputSimulator::MoveMouse(up);
        Frame();
        InputSimulator::ReleaseMouse(up);
        Frame();
    }
};

TEST_F(ColliderListenerTest, TheNearestListenerTakesThePressAndHearsTheReleaseWhereverItIs) {
    SceneObject* far = SceneObject::Create("Far");
    // Straight behind the box as the camera looks, so one ray passes through both.
    far->transform()->SetPosition(Vector3(-3, 0, 5));
    far->AddComponent<BoxCollider>()->size = Vector3(2, 2, 2);
    Listen(far);
    ColliderEventTriggerListener* near = Listen(box);
    Frame();
    // The release is 600 pixels right and 300 up, off the object, and still reaches the listener
    // that took the press.
    Click(OnScreen(box), OnScreen(box) + Vector2(600, 300));
    EXPECT_EQ(log, (Names{"click:Box", "down:Box", "up:Box"})) << "click at the press, then down; up off the object";

    log.clear();
    // Just the component goes; the box's collider stays in front of the far object.
    Object::DestroyImmediate(near);
    Click(OnScreen(box), OnScreen(box));
    EXPECT_EQ(log, (Names{"click:Far", "down:Far", "up:Far"})) << "a nearer object without a listener lets it through";

    log.clear();
    Click(OnScreen(flat), OnScreen(flat));
    EXPECT_TRUE(log.empty());
}

TEST_F(ColliderListenerTest, PressesOverUiOrWithIsOnUiAreNotLookedAt) {
    Listen(box);
    CoverWithUi(OnScreen(box));
    Frame();
    Click(OnScreen(box), OnScreen(box));
    EXPECT_TRUE(log.empty());
    Object::DestroyImmediate(SceneObject::Find("Overlay"));
    InputTool::SetIsOnUI(true);
    Click(OnScreen(box), OnScreen(box));
    EXPECT_TRUE(log.empty());
    InputTool::SetIsOnUI(false);
    // With both blocks gone the same click is heard, which shows that the silence above came from
    // them and not from a deaf listener.
    Click(OnScreen(box), OnScreen(box));
    EXPECT_EQ(log, (Names{"click:Box", "down:Box", "up:Box"}));
}

TEST_F(ColliderListenerTest, GetMakesOneCheckerPerRun) {
    EXPECT_EQ(ColliderEventTriggerListener::mChecker(), nullptr);
    ColliderEventTriggerListener* l = ColliderEventTriggerListener::Get(box);
    EXPECT_EQ(ColliderEventTriggerListener::Get(box), l);
    ColliderEventTriggerListener::Get(flat);
    ColliderEventChecker* checker = ColliderEventTriggerListener::mChecker();
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->gameObject()->name, "Checker");
    EXPECT_EQ(SceneObject::FindObjectsOfType<ColliderEventChecker>().size(), 1u);
    // Raised here so that the false read inside the new run shows a reset and not a value that was
    // never set.
    InputTool::SetIsOnUI(true);
    {
        Runtime next;
        EXPECT_EQ(ColliderEventTriggerListener::mChecker(), nullptr) << "a new run starts without one";
        EXPECT_FALSE(InputTool::isOnUI());
    }
    InputTool::SetIsOnUI(false);
    EXPECT_THROW(ColliderEventTriggerListener::Get(nullptr), NullReferenceError);
}

TEST_F(ColliderListenerTest, WithoutAnEventSystemThePointerIsOverNoUi) {
    EXPECT_FALSE(InputTool::CheckMouseOnUiCanvas());
    MakeEventSystem();
    // This makes the box a hit for the event system too, so the check must tell UI hits from hits
    // in the world.
    camera->gameObject()->AddComponent<PhysicsRaycaster>();
    Frame();
    InputSimulator::MoveMouse(OnScreen(box));
    Frame();
    EXPECT_FALSE(InputTool::CheckMouseOnUiCanvas()) << "a world object hit by a physics raycaster is no UI";
    CoverWithUi(OnScreen(box));
    Frame();
    EXPECT_TRUE(InputTool::CheckMouseOnUiCanvas());
}

} // namespace
