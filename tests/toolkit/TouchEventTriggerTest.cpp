/*
 * Checks TouchEventTrigger, which turns the event system's pointer events on a collider into
 * began, moved, ended and click callbacks and tells a tap from a drag-out. Watch binds callbacks
 * that note each call with its sender, its record and what IsDragOut answered at that moment, so
 * the tests can compare order as well as content. The touches come from simulated fingers or mouse
 * buttons, one frame per step, except where a test calls the handlers by hand. Later tests cover
 * overlapping fingers, callbacks that alter the trigger, and the setup done when a trigger is
 * added.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physicsui/Physics2DRaycaster.h"
#include "engine/physicsui/PhysicsRaycaster.h"
#include "tests/toolkit/TouchTestSupport.h"
#include "toolkit/touch/TouchEventTrigger.h"

using namespace engine;
using touchtest::TouchFixture;

namespace {

class TouchEventTriggerTest : public TouchFixture {
protected:
    // Notes every callback as "kind:pointer", with what IsDragOut(-180, 180) answered inside it.
    TouchEventTrigger* Watch(SceneObject* o) {
        TouchEventTrigger* t = TouchEventTrigger::Get(o);
        auto note = [this, t](const char* kind) {
            return [this, t, kind](SceneObject* sender, TouchEventData e) {
                calls.push_back(std::string(kind) + ":" + std::to_string(e.pointerEventData.pointerId));
                senders.push_back(sender->name);
                // Asked inside the callback because the answer changes during a touch; asking
                // after the swipe would show just its last state.
                dragOutSeen.push_back(t->IsDragOut(-180, 180));
                // The four lists grow together, so one index describes one call in all of them.
                records.push_back(e);
            };
        };
        // Assignment replaces what was bound, so watching an object again would not note a call
        // twice.
        t->onTouchBegan = note("began");
        t->onTouchMoved = note("moved");
        t->onTouchEnded = note("ended");
        t->onClick = note("click");
        return t;
    }
    enum class Finger { Press, Move, Release };
    struct FingerStep {
        int finger;
        Finger action;
        Vector2 offset; // from the first finger's press point
    };
    // Each step on a frame of its own, at the box's centre plus the offset.
    void Fingers(const std::vector<FingerStep>& steps) {
        // Measured once, so that every step of every finger counts from the same point.
        const Vector2 at = OnScreen(box);
        for (const FingerStep& s : steps) {
            if (s.action == Finger::Press)
                InputSimulator::PressTouch(s.finger, at + s.offset);
            else if (s.action == Finger::Move)
                InputSimulator::MoveTouch(s.finger, at + s.offset);
            else
                InputSimulator::ReleaseTouch(s.finger, at + s.offset);
            // A frame after each step keeps the order of the list; two changes in one frame could
            // be handled together.
            Frame();
        }
    }
    std::vector<std::string> Kinds(const std::string& kind) const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind(kind, 0) == 0) out.push_back(c);
        return out;
    }

    std::vector<std::string> calls;
    std::vector<std::string> senders;
    std::vector<bool> dragOutSeen;
    std::vector<TouchEventData> records;
};

struct SwipeCase {
    const char* name;
    int screenHeight;
    float sensitivity;
    // A drag-out case needs a second move, since the one that crosses the limit is reported before
    // the crossing is seen.
    std::vector<Vector2> moves; // offsets from the press, one frame each
    bool clicks;
    bool dragOut;
    // Degrees from the right, positive upwards: up is 90, left 180 and down -90.
    float direction;
};

class TouchEventTriggerSwipeTest : public TouchEventTriggerTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(TouchEventTriggerSwipeTest, TapLimitDragOutAndDirection) {
    const SwipeCase& c = GetParam();
    // Keeps the screen at 16 to 9, so a height of 1080 is 1920 wide and 2160 is 3840.
    Screen::SetResolution(c.screenHeight * 16 / 9, c.screenHeight);
    // Gives the event system the same limit as the trigger, so that its drags start where the tap
    // ends: 10 pixels at 1080, and 10 * 2160 / 1080 * 2 = 40 at 2160 with a sensitivity of 2.
    MakeEventSystem()->pixelDragThreshold = static_cast<int>(10 * c.screenHeight / 1080 * c.sensitivity);
    TouchEventTrigger* t = Watch(box);
    t->dragOutSensitivity = c.sensitivity;
    Frame();
    EXPECT_FLOAT_EQ(t->DragOutThreshold(), 10.0f * c.screenHeight / 1080 * c.sensitivity);

    Swipe(0, OnScreen(box), c.moves);

    EXPECT_EQ(Kinds("click").size(), c.clicks ? 1u : 0u);
    // The callbacks for the start and the end come once each, whether the touch was a tap or a
    // drag.
    ASSERT_EQ(Kinds("began").size(), 1u);
    ASSERT_EQ(Kinds("ended").size(), 1u);
    // The move that crosses the limit still sees no drag-out; the moves after it and the release do.
    bool crossed = false;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // Straight distance from the press point, the same measure that the limit is held against.
        const float travelled = (records[i].screenPosition - records[i].touchBeganPositionOnScreen).Magnitude();
        if (calls[i].rfind("moved", 0) == 0) {
            // With moves to 10 and 14 pixels and a limit of 10, the first callback sees false and
            // the second true. The flag is therefore raised after the comparison, not before.
            EXPECT_EQ(dragOutSeen[i], crossed) << c.name << " call " << i;
            crossed = crossed || travelled >= t->DragOutThreshold();
        }
        if (calls[i].rfind("ended", 0) == 0) {
            EXPECT_EQ(dragOutSeen[i], c.dragOut);
        }
    }
    if (c.clicks) {
        EXPECT_EQ(t->currentPointerId(), TouchEventTrigger::NO_POINTER) << "a click ends the pointer's tracking";
        // The lowest 32-bit integer, which cannot be confused with a finger number or with the
        // small negative numbers of the mouse buttons.
        EXPECT_EQ(t->currentPointerId(), -2147483648);
        EXPECT_EQ(t->FindTouchEventData(0), nullptr);
    } else {
        EXPECT_EQ(t->currentPointerId(), 0) << "a touch without a click keeps its record until the next press";
        ASSERT_NE(t->FindTouchEventData(0), nullptr);
        // A range with equal ends still matches, so both ends belong to it; the range one degree
        // further on must miss.
        EXPECT_EQ(t->IsDragOut(c.direction, c.direction), c.dragOut);
        EXPECT_FALSE(t->IsDragOut(c.direction + 1, c.direction + 2));
    }
}

// The pairs 9 and 10 at height 1080, and 39 and 40 at 2160 with a sensitivity of 2, lie on either
// side of the limit. The remaining cases go up, left and down to fix the sign of the direction.
INSTANTIATE_TEST_SUITE_P(
    Swipes, TouchEventTriggerSwipeTest,
    ::testing::Values(SwipeCase{"NinePixelsIsATap", 1080, 1, {{9, 0}}, true, false, 0},
                      SwipeCase{"TenPixelsIsADragOut", 1080, 1, {{10, 0}, {14, 0}}, false, true, 0},
                      SwipeCase{"Up", 1080, 1, {{0, 12}, {0, 30}}, false, true, 90},
                      SwipeCase{"Left", 1080, 1, {{-12, 0}, {-30, 0}}, false, true, 180},
                      SwipeCase{"Down", 1080, 1, {{0, -12}, {0, -30}}, false, true, -90},
                      SwipeCase{"ThirtyNineOf2160AtTwoIsATap", 2160, 2, {{39, 0}}, true, false, 0},
                      SwipeCase{"FortyOf2160AtTwoIsADragOut", 2160, 2, {{40, 0}, {50, 0}}, false, true, 0}),
    [](const ::testing::TestParamInfo<SwipeCase>& info) { return std::string(info.param.name); });

TEST_F(TouchEventTriggerTest, RecordsCarryScreenAndWorldPositionsInTheObjectsPlane) {
    MakeEventSystem();
    Watch(box);
    box->transform()->SetPosition(Vector3(-3, 0, 4)); // farther from the camera: the plane follows the object
    Frame();
    // Five pixels off the centre, so that the offset of the press from the object is not zero and
    // can be told from a missing one.
    const Vector2 press = OnScreen(box) + Vector2(5, 0);
    // The view is 10 units high, which gives 108 pixels to the unit.
    const float ppu = 1080.0f / 10.0f;
    Swipe(3, press, {{20, 10}, {40, 30}});

    // The indexes below count on exactly these four records, so the test stops here if the calls
    // differ.
    ASSERT_EQ(calls, (std::vector<std::string>{"began:3", "moved:3", "moved:3", "ended:3"}));
    EXPECT_EQ(senders.front(), "Box");
    const TouchEventData& began = records[0];
    EXPECT_EQ(began.screenPosition, press);
    EXPECT_EQ(began.lastScreenPosition, press);
    EXPECT_EQ(began.deltaOnScreen, Vector2());
    // World x is -3 + 5 / 108, about -2.954.
    EXPECT_NEAR(began.worldPosition.x, -3 + 5 / ppu, 1e-4);
    EXPECT_NEAR(began.worldPosition.z, 4, 1e-4);
    EXPECT_NEAR(began.touchBeganOffsetInWorld.x, 5 / ppu, 1e-4);
    EXPECT_EQ(began.trigger.Get(), box->GetComponent<TouchEventTrigger>());
    EXPECT_EQ(began.pointerEventData.pressEventCamera(), camera) << "the 3D raycaster gives the camera";

    const TouchEventData& second = records[2];
    EXPECT_EQ(second.screenPosition, press + Vector2(40, 30));
    EXPECT_EQ(second.lastScreenPosition, press + Vector2(20, 10)) << "inside the callback, last is the event before";
    // A delta covers one step: (40, 30) - (20, 10) = (20, 20). The press position in the same
    // record stays the original one.
    EXPECT_EQ(second.deltaOnScreen, Vector2(20, 20));
    EXPECT_NEAR(second.deltaInWorld.x, 20 / ppu, 1e-4);
    EXPECT_NEAR(second.worldPosition.z, 4, 1e-4);
    EXPECT_EQ(second.touchBeganPositionOnScreen, press);
    const TouchEventData& ended = records[3];
    EXPECT_EQ(ended.screenPosition, press + Vector2(40, 30));
    EXPECT_EQ(ended.lastScreenPosition, ended.screenPosition) << "after a drag, last catches up with the position";
}

TEST_F(TouchEventTriggerTest, WorksOnTwoDimensionalCollidersToo) {
    MakeEventSystem();
    Watch(flat);
    Frame();
    Swipe(0, OnScreen(flat), {});
    // The end comes before the click, since the click is raised by the release that has just ended
    // the touch.
    EXPECT_EQ(calls, (std::vector<std::string>{"began:0", "ended:0", "click:0"}));
    EXPECT_EQ(records.front().pointerEventData.pressEventCamera(), camera) << "the 2D raycaster gives the camera";
    EXPECT_NEAR(records.front().worldPosition.x, 3, 1e-4);
}

TEST_F(TouchEventTriggerTest, ASecondFingerIsIgnoredForItsWholeTouch) {
    MakeEventSystem();
    Watch(box);
    Frame();
    // Finger 1 presses while finger 0 is down and stays ignored after finger 0 has lifted: its
    // later move and release bring no calls.
    Fingers({{0, Finger::Press, {0, 0}},
             {1, Finger::Press, {20, 0}},
             {1, Finger::Move, {60, 0}},
             {0, Finger::Release, {0, 0}},
             {1, Finger::Move, {90, 0}},
             {1, Finger::Release, {20, 0}}});
    EXPECT_EQ(calls, (std::vector<std::string>{"began:0", "ended:0", "click:0"}));
}

TEST_F(TouchEventTriggerTest, OverlappingFingersAreTrackedWhenAllowed) {
    MakeEventSystem();
    Watch(box)->allowOverlapMultiFinger = true;
    Frame();
    Fingers({{0, Finger::Press, {0, 0}},
             {1, Finger::Press, {20, 0}},
             {1, Finger::Release, {20, 0}},
             {0, Finger::Release, {0, 0}}});
    // Each finger has its own record and its own click; lifting finger 1 first does not end finger
    // 0.
    EXPECT_EQ(calls, (std::vector<std::string>{"began:0", "began:1", "ended:1", "click:1", "ended:0", "click:0"}));
}

TEST_F(TouchEventTriggerTest, BreakMoveAndEndInBeganCutsOffTheTouchButDragOutIsStillSeen) {
    MakeEventSystem();
    TouchEventTrigger* t = Watch(box);
    // Moved out so that the new callback can run the noting one first and then cut the touch off.
    TouchEventDelegate noted = std::move(t->onTouchBegan);
    t->onTouchBegan = [t, noted](SceneObject* sender, TouchEventData e) {
        noted.Invoke(sender, e);
        t->BreakMoveAndEnd();
    };
    Frame();
    // The moves to 12 and 30 pixels and the release arrive after the cut, so none of them is
    // noted.
    Swipe(0, OnScreen(box), {{12, 0}, {30, 0}});
    EXPECT_EQ(calls, (std::vector<std::string>{"began:0"}));
    EXPECT_TRUE(t->IsDragOut(0, 0)) << "detection runs for a cut-off touch";

    calls.clear();
    Swipe(0, OnScreen(box), {});
    EXPECT_EQ(calls, (std::vector<std::string>{"began:0"})) << "the next press is cut off again by the callback";
}

TEST_F(TouchEventTriggerTest, WithoutARecordBreakAndDragOutChangeAndAnswerNothing) {
    MakeEventSystem();
    TouchEventTrigger* t = Watch(box);
    Frame();
    // Nothing has been pressed yet, so there is no touch to cut off, and the call must not carry
    // over to the next press.
    t->BreakMoveAndEnd();
    EXPECT_FALSE(t->IsDragOut(-180, 180));
    EXPECT_EQ(t->currentPointerId(), TouchEventTrigger::NO_POINTER);
    Swipe(0, OnScreen(box), {});
    EXPECT_EQ(calls, (std::vector<std::string>{"began:0", "ended:0", "click:0"}));
    EXPECT_FALSE(t->IsDragOut(-180, 180)) << "after a click the pointer has no record";
}

TEST_F(TouchEventTriggerTest, ASecondMouseButtonResetsTheRecordsAndTheFirstButtonsEventsAreIgnored) {
    MakeEventSystem();
    // Overlapping pointers are allowed here, so the rule that ignores a second finger cannot be
    // what silences the first button.
    Watch(box)->allowOverlapMultiFinger = true;
    Frame();
    const Vector2 at = OnScreen(box);
    InputSimulator::PressMouse(at, 0);
    Frame();
    InputSimulator::PressMouse(at, 1);
    Frame();
    InputSimulator::MoveMouse(at + Vector2(30, 0));
    Frame();
    InputSimulator::ReleaseMouse(at + Vector2(30, 0), 0);
    Frame();
    InputSimulator::ReleaseMouse(at + Vector2(30, 0), 1);
    Frame();
    // The buttons count as the pointers -1 and -2.
    EXPECT_EQ(Kinds("began"), (std::vector<std::string>{"began:-1", "began:-2"}));
    for (const std::string& c : calls)
        if (c.rfind("began", 0) != 0) {
            // After the second press, whatever is not a start must belong to pointer -2, including
            // what follows while the first button is still down.
            EXPECT_EQ(c.substr(c.find(':')), ":-2") << c;
        }
}

TEST_F(TouchEventTriggerTest, EventsWithoutAPressCameraAreIgnored) {
    MakeEventSystem();
    Canvas* canvas = MakeCanvas("Overlay");
    Image* image = MakeImage("Button", canvas, {0, 0}, {200, 200});
    TouchEventTrigger* t = Watch(image->gameObject());
    Frame();
    // The press and the move do reach the image, but an overlay canvas has no camera to give, so
    // no record is made.
    Swipe(0, Centre(image), {{30, 0}});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(t->FindTouchEventData(0), nullptr);
    // A record that no raycaster has filled has no press camera either; each handler must return
    // without a call.
    PointerEventData bare(EventSystem::current);
    t->OnPointerDown(bare);
    t->OnDrag(bare);
    t->OnPointerUp(bare);
    t->OnPointerClick(bare);
    EXPECT_TRUE(calls.empty());
}

TEST_F(TouchEventTriggerTest, RecordsAreCopiesThatOutliveTheFingersInputRecord) {
    MakeEventSystem();
    TouchEventTrigger* t = Watch(box);
    Frame();
    // The drag prevents a click, and a touch without a click keeps its record for the lookup
    // below.
    Swipe(5, OnScreen(box), {{30, 0}});
    ASSERT_FALSE(records.empty());
    // The input module dropped its record of finger 5 at the release; the copies still read as they were.
    EXPECT_EQ(records.back().pointerEventData.pointerId, 5);
    EXPECT_EQ(records.back().pointerEventData.position, OnScreen(box) + Vector2(30, 0));
    const TouchEventData* kept = t->FindTouchEventData(5);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->pointerEventData.pointerId, 5);
    EXPECT_EQ(kept->pointerEventData.pressEventCamera(), camera);
}

TEST_F(TouchEventTriggerTest, ACallbackMayClearTheTriggerOrDestroyItsObject) {
    MakeEventSystem();
    TouchEventTrigger* t = Watch(box);
    // Empties the delegates while one of them is running, so the trigger must not rely on them
    // after the call.
    t->onTouchBegan = [t](SceneObject*, TouchEventData) { t->Clear(); };
    Frame();
    Swipe(0, OnScreen(box), {});
    EXPECT_TRUE(calls.empty()) << "Clear inside a callback leaves nothing to call";
    EXPECT_FALSE(t->onClick);

    t->onTouchMoved = [](SceneObject*, TouchEventData) { throw std::runtime_error("a failing script"); };
    // Clear removed the noting callbacks, so the failing one is the sole delegate left to run for
    // the moves. The 20 pixels lie beyond the limit of 10.
    Swipe(0, OnScreen(box), {{20, 0}});
    EXPECT_TRUE(t->IsDragOut(0, 0)) << "a failing move callback is logged and the drag-out is still seen";

    // The object is destroyed while its own press is being delivered, with the move and the
    // release still to come.
    t->onTouchBegan = [](SceneObject* sender, TouchEventData) { Object::Destroy(sender); };
    Swipe(0, OnScreen(box), {{20, 0}});
    EXPECT_TRUE(calls.empty());
}

TEST_F(TouchEventTriggerTest, GetAddsNoneAndAwakeSetsUpTheEventSystemAndTheCamerasRaycasters) {
    // This test makes no event system itself, so the one found further down is the trigger's work.
    EXPECT_EQ(TouchEventTrigger::currentEventSystem(), nullptr);
    TouchEventTrigger* first = TouchEventTrigger::Get(box);
    EXPECT_EQ(TouchEventTrigger::Get(box), first);
    EXPECT_EQ(box->GetComponents<TouchEventTrigger>().size(), 1u);
    TouchEventTrigger::Get(flat);

    EventSystem* es = TouchEventTrigger::currentEventSystem();
    ASSERT_NE(es, nullptr);
    EXPECT_EQ(es->gameObject()->name, "EventSystem");
    EXPECT_NE(es->gameObject()->GetComponent<StandaloneInputModule>(), nullptr);
    EXPECT_EQ(SceneObject::FindObjectsOfType<EventSystem>().size(), 1u) << "the second trigger found the first's";
    EXPECT_EQ(first->eventCamera(), camera);
    std::vector<PhysicsRaycaster*> raycasters = camera->gameObject()->GetComponents<PhysicsRaycaster>();
    // A search for the 3D type also finds the 2D raycaster, so two here and one in the next check
    // mean one of each.
    ASSERT_EQ(raycasters.size(), 2u) << "one 3D and one 2D raycaster, however many triggers";
    EXPECT_EQ(camera->gameObject()->GetComponents<Physics2DRaycaster>().size(), 1u);
    EXPECT_THROW(TouchEventTrigger::Get(nullptr), NullReferenceError);
    EXPECT_NE(dynamic_cast<TouchEventTrigger*>(SceneObject::Create("Named")->AddComponent("TouchEventTrigger")), nullptr);
    {
        // A second runtime inside the first stands for a new run, in which the remembered event
        // system must not show through.
        Runtime next;
        EXPECT_EQ(TouchEventTrigger::currentEventSystem(), nullptr) << "a new run starts without one";
    }
}

TEST_F(TouchEventTriggerTest, DelegatesAreMulticastAndAssignmentReplaces) {
    TouchEventDelegate d;
    EXPECT_FALSE(d);
    std::vector<int> order;
    d += [&](SceneObject*, TouchEventData) { order.push_back(1); };
    d += [&](SceneObject*, TouchEventData) { order.push_back(2); };
    // Both callbacks run in the order they were added, and the plain function made from the
    // delegate does the same, hence 1, 2, 1, 2.
    d.Invoke(nullptr, TouchEventData{});
    d.AsFunction()(nullptr, TouchEventData{});
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
    // Drops the two earlier callbacks, whereas += would have made three.
    d = [&](SceneObject*, TouchEventData) { order.push_back(3); };
    EXPECT_EQ(d.Count(), 1u);
    d = nullptr;
    EXPECT_FALSE(d);
}

} // namespace

namespace {

// The event system drags from 10 pixels and then clicks no more; with its own limit set out of reach, the
// trigger's tap limit alone decides, on the record its last drag left.
TEST_F(TouchEventTriggerTest, TheTapLimitIsStrictlyBelowTheThreshold) {
    // Far beyond the distances used here, so the event system keeps offering a click and leaves
    // the decision to the trigger.
    MakeEventSystem()->pixelDragThreshold = 1000;
    TouchEventTrigger* t = Watch(box);
    Frame();
    for (float travelled : {9.9f, 10.0f}) {
        calls.clear();
        const Vector2 at = OnScreen(box);
        InputSimulator::PressTouch(0, at);
        Frame();
        // A copy of the press record just noted; back() is right in the second round too, although
        // the records are not cleared.
        PointerEventData drag = records.back().pointerEventData;
        drag.position = at + Vector2(0, travelled);
        t->OnDrag(drag);
        // The finger itself never moved and lifts at the press point, so the distance can come
        // just from the drag sent by hand: 9.9 clicks, 10 does not.
        InputSimulator::ReleaseTouch(0, at);
        Frame();
        EXPECT_EQ(Kinds("click").size(), travelled < 10 ? 1u : 0u) << travelled;
    }
}

} // namespace
