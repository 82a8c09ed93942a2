/*
 * Checks three pointer components with simulated input: EventTriggerListener, which raises a
 * delegate for each kind of event, ForwardEvent, which relays notifications to a target object,
 * and UiEventDelegate, which tracks positions and offsets. SetUp puts the relay on the box and a
 * recorder on the target, so what lands in the shared log without further setup has come through
 * the relay. Press, Move and Release each run one frame, which gives the event system its turn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physicsui/PhysicsRaycaster.h"
#include "tests/toolkit/TouchTestSupport.h"
#include "toolkit/touch/EventTriggerListener.h"
#include "toolkit/touch/ForwardEvent.h"
#include "toolkit/touch/UiEventDelegate.h"

using namespace engine;
using touchtest::TouchFixture;

namespace {

// Notes the end drags it is sent, with the record's position.
class EndDragProbe : public Component, public IEndDragHandler {
public:
    // Copies the position alone, so nothing here depends on the record after the call.
    void OnEndDrag(PointerEventData& e) override { ends.push_back(e.position); }
    std::vector<Vector2> ends;
};

class PointerDelegatesTest : public TouchFixture {
protected:
    void SetUp() override {
        MakeEventSystem();
        // Lets the event system hit the box's 3D collider; its touches would otherwise find no
        // object there.
        camera->gameObject()->AddComponent<PhysicsRaycaster>();
        target = SceneObject::Create("Target");
        target->AddComponent<uitest::Recorder>(&log);
        forward = box->AddComponent<ForwardEvent>();
        forward->target = Ref<SceneObject>(target);
        Frame();
        // Read after a frame with the scene complete; all offsets in the tests count from this
        // point.
        at = OnScreen(box);
    }
    void Press(Vector2 p) {
        InputSimulator::PressTouch(0, p);
        Frame();
    }
    void Move(Vector2 p) {
        InputSimulator::MoveTouch(0, p);
        Frame();
    }
    void Release(Vector2 p) {
        InputSimulator::ReleaseTouch(0, p);
        Frame();
    }

    SceneObject* target = nullptr;
    ForwardEvent* forward = nullptr;
    Vector2 at;
};

TEST_F(PointerDelegatesTest, ListenerGetKeepsItsClickEventAndATapRaisesTheEventsInOrder) {
    // The relay would write the target's notifications into the same log, so it goes first.
    Object::DestroyImmediate(forward);
    EventTriggerListener* listener = EventTriggerListener::Get(box);
    EXPECT_TRUE(listener->OnUiClick.Empty());
    listener->OnUiClick.Add([this] { log.push_back("uiclick"); });
    EXPECT_EQ(EventTriggerListener::Get(box), listener);
    EXPECT_EQ(box->GetComponents<EventTriggerListener>().size(), 1u);
    EXPECT_EQ(listener->OnUiClick.Count(), 1u) << "a second Get keeps the bound click";
    EXPECT_THROW(EventTriggerListener::Get(nullptr), NullReferenceError);

    Press(at);
    Release(at);
    EXPECT_EQ(log, (std::vector<std::string>{"uiclick"})) << "the click event alone is raised without delegates";

    log.clear();
    auto note = [this](const char* kind) {
        return [this, kind](SceneObject* go, PointerEventData& e) {
            // The pointer's number for a touch is its finger number, hence the ":0" below.
            log.push_back(std::string(kind) + ":" + go->name + ":" + std::to_string(e.pointerId));
        };
    };
    listener->OnClick.Add(note("click"));
    listener->OnDown.Add(note("down"));
    listener->OnEnter.Add(note("enter"));
    listener->OnExit.Add(note("exit"));
    listener->OnUp.Add(note("up"));
    listener->OnDragging.Add(note("drag"));
    listener->OnBeginDragging.Add(note("begin"));
    listener->OnEndDragging.Add(note("end"));
    listener->OnInitializePotentialDragging.Add(note("init"));
    Press(at);
    Release(at);
    // The click delegate runs before the plain click event, and exit comes last, when the finger
    // is gone.
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Box:0", "down:Box:0", "init:Box:0", "up:Box:0", "click:Box:0",
                                             "uiclick", "exit:Box:0"}));
    log.clear();
    Press(at);
    Move(at + Vector2(30, 0));
    Release(at + Vector2(30, 0));
    // The 30 pixels turn the touch into a drag, so neither kind of click is raised. The release is
    // heard before the end of the drag.
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Box:0", "down:Box:0", "init:Box:0", "begin:Box:0", "drag:Box:0",
                                             "up:Box:0", "end:Box:0", "exit:Box:0"}));
}

TEST_F(PointerDelegatesTest, ForwardAllRelaysEveryNotificationToTheTarget) {
    Press(at);
    Move(at + Vector2(30, 0));
    Release(at + Vector2(30, 0));
    // The finger lifts while still on the box, so a drop is relayed too, between the release and
    // the end of the drag.
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Target", "down:Target", "init:Target", "begin:Target",
                                             "drag:Target", "up:Target", "drop:Target", "end:Target",
                                             "exit:Target"}));
}

TEST_F(PointerDelegatesTest, WithForwardAllOffOnlySwitchedNotificationsAreRelayed) {
    forward->forwardAll = false;
    forward->onPointerClick = true;
    Press(at);
    Release(at);
    // The second touch becomes a drag and has no click, so the log keeps the single entry from the
    // tap.
    Press(at);
    Move(at + Vector2(30, 0));
    Release(at + Vector2(30, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"click:Target"}));
}

TEST_F(PointerDelegatesTest, ATargetDeactivatedMidDragGetsAnEndDragInsteadOfTheNextDrag) {
    Press(at);
    Move(at + Vector2(30, 0));
    ASSERT_EQ(log.back(), "drag:Target");
    log.clear();
    // The relay notices this at the next drag, not at once, which is why a move follows before the
    // log is compared.
    target->SetActive(false);
    Move(at + Vector2(40, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"end:Target"}));
    EXPECT_FALSE(forward->dragEnabled());
    log.clear();
    // Being active again does not resume the old drag; the press and move further down start a new
    // one.
    target->SetActive(true);
    Move(at + Vector2(50, 0));
    EXPECT_TRUE(log.empty()) << "no drag is relayed until a new drag begins";
    Release(at + Vector2(50, 0));
    Press(at);
    Move(at + Vector2(30, 0));
    EXPECT_EQ(log.back(), "drag:Target");
}

TEST_F(PointerDelegatesTest, DisablingTheRelayMidDragRelaysOneEndDragWithTheLastDragRecord) {
    auto* probe = target->AddComponent<EndDragProbe>();
    Press(at);
    Move(at + Vector2(30, 0));
    Move(at + Vector2(45, 0));
    forward->SetEnabled(false);
    ASSERT_EQ(probe->ends.size(), 1u);
    // Two drags were sent, at 30 and at 45 pixels; the end must carry the later one.
    EXPECT_EQ(probe->ends.front(), at + Vector2(45, 0));
    forward->SetEnabled(true);
    // No drag is under way any more, so this second switching off must relay nothing.
    forward->SetEnabled(false);
    EXPECT_EQ(probe->ends.size(), 1u) << "only a drag in progress is ended";
    Release(at + Vector2(45, 0));
}

TEST_F(PointerDelegatesTest, WithoutATargetOrBackToItselfNothingLoops) {
    forward->target = nullptr;
    Press(at);
    Move(at + Vector2(30, 0));
    Release(at + Vector2(30, 0));
    EXPECT_TRUE(log.empty());
    // A relay to its own object reaches itself once and stops there.
    box->AddComponent<uitest::Recorder>(&log);
    // Each relayed notification comes back to the relay itself, which must not send it on again.
    // Enter, down, init, up, click and exit are heard twice each, 12 entries in all.
    forward->target = Ref<SceneObject>(box);
    Press(at);
    Release(at);
    EXPECT_EQ(log.size(), 2 * 6u) << "each of the six notifications of a tap, heard directly and relayed once";
}

TEST_F(PointerDelegatesTest, UiEventDelegateTracksTheFirstTouchOrElseTheMouse) {
    auto* d = SceneObject::Create("Delegate")->AddComponent<UiEventDelegate>();
    std::vector<std::string> raised;
    d->OnTouchBegin.Add([&](UiEventDelegate* s) { raised.push_back("begin:" + s->gameObject()->name); });
    d->OnTouchEnd.Add([&](UiEventDelegate*) { raised.push_back("end"); });
    d->OnMoving.Add([&](UiEventDelegate*) { raised.push_back("moving"); });
    d->OnSingleClick.Add([&](UiEventDelegate*) { raised.push_back("click"); });
    d->OnDoubleTouch.Add([&](UiEventDelegate*) { raised.push_back("double"); });

    InputSimulator::PressTouch(0, {100, 200});
    Frame();
    // The handlers are called by hand, after a frame has brought the new touch position in.
    d->OnPress(true);
    InputSimulator::MoveTouch(0, {130, 220});
    Frame();
    // The argument is ignored: the offset comes from the touch itself, (130, 220) - (100, 200) =
    // (30, 20).
    d->OnDrag({999, 999});
    EXPECT_EQ(d->PixelOffsetPos, Vector2(30, 20));
    InputSimulator::MoveTouch(0, {160, 260});
    Frame();
    d->OnPress(false);
    EXPECT_EQ(d->PixelTouchBeginPos, Vector2(100, 200));
    EXPECT_EQ(d->PixelLastTouchPos, Vector2(160, 260));
    // The last step alone, (160, 260) - (130, 220); the total adds both steps, (30, 20) + (30, 40)
    // = (60, 60).
    EXPECT_EQ(d->PixelOffsetPos, Vector2(30, 40));
    EXPECT_EQ(d->PixelTotalOffsetPos, Vector2(60, 60));
    d->OnClick();
    d->OnDoubleClick();
    // Raises no event, as the list below shows.
    d->RemoveEventFocus();
    EXPECT_EQ(raised, (std::vector<std::string>{"begin:Delegate", "moving", "end", "click", "double"}));
    InputSimulator::ReleaseTouch(0);
    // The touch has to be gone from the input before the delegate turns to the mouse.
    Frame(2);

    InputSimulator::MoveMouse({10, 10});
    Frame();
    d->OnPress(true);
    InputSimulator::MoveMouse({25, 50});
    Frame();
    d->OnPress(false);
    EXPECT_EQ(d->PixelTouchBeginPos, Vector2(10, 10));
    EXPECT_EQ(d->PixelOffsetPos, Vector2(15, 40)) << "the mouse's movement since the position recorded last";
    // No drag came between press and release, so the single step from (10, 10) to (25, 50) is also
    // the total.
    EXPECT_EQ(d->PixelTotalOffsetPos, Vector2(15, 40));
}

} // namespace
