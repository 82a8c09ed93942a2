/*
 * Drives the touch trigger, the event relay and the listener classes from Lua and checks what a
 * script can see and change. The chunks of a test run in one interpreter against the fixture's box
 * scene, while C++ steps in to feed a finger, advance frames or read a component back. Chunks
 * share only Lua globals, so values needed later are stored as globals and the trigger is looked
 * up again each time.
 */
#include <gtest/gtest.h>

#include "tests/toolkit/TouchTestSupport.h"
#include "toolkit/touch/ForwardEvent.h"
#include "toolkit/touch/TouchEventTrigger.h"

using namespace engine;
using touchtest::TouchFixture;

namespace {

class TouchScriptTest : public TouchFixture {
protected:
    // Being a member of the derived class, it is built after the TouchFixture constructor has
    // registered the toolkit types, and destroyed before the fixture. Each test gets a new one, so
    // Lua globals never pass from test to test.
    touchtest::ToolkitScript script;
};

TEST_F(TouchScriptTest, ScriptsAssignCallbacksAndKeepRecordsPastTheRelease) {
    MakeEventSystem();
    Frame();
    // The handlers put the press and release records into the globals saved and last, so that they
    // outlive the callbacks. A failure here has to end the test, because the next chunk reads
    // those globals.
    ASSERT_TRUE(script.Run(R"(
        local t = TouchEventTrigger.Get(SceneObject.Find("Box"))
        assert(TouchEventTrigger.Get(SceneObject.Find("Box")) == t)
        calls = {}
        began = function(sender, e)
            calls[#calls + 1] = "began:" .. sender.name
            saved = e
        end
        t.onTouchBegan = began
        assert(t.onTouchBegan == began, "a script reads back its own function")
        t.onTouchMoved = function(sender, e) calls[#calls + 1] = "moved:" .. tostring(t:IsDragOut(-180, 180)) end
        t.onTouchEnded = function(sender, e)
            calls[#calls + 1] = "ended:" .. tostring(t:IsDragOut(-1, 1))
            last = e
        end
        t.dragOutSensitivity = 1.5
        assert(t.dragOutSensitivity == 1.5 and t.allowOverlapMultiFinger == false)
        assert(TouchEventTrigger.currentEventSystem ~= nil)
        assert(t.currentPointerId == TouchEventTrigger.NO_POINTER and TouchEventTrigger.NO_POINTER == -2147483648)
    )"));
    // Offsets count from the press point, not from the previous move: the finger goes to +20, then
    // +40, and lifts at +40. One world unit is 1080 / 10 = 108 pixels and the box reaches one unit
    // to each side, so the finger stays over it.
    Swipe(4, OnScreen(box), {{20, 0}, {40, 0}});
    Frame(3); // the input module has long dropped its record of finger 4
    // The drag-out test is false at 20 pixels and true at 40. The press record must keep its own
    // position, 40 pixels from that of the release record, so later events may not write into a
    // record already handed out. The finger lifts where the last move ended, hence equal world
    // positions in the release record.
    EXPECT_TRUE(script.Run(R"(
        assert(table.concat(calls, ",") == "began:Box,moved:false,moved:true,ended:true", table.concat(calls, ","))
        local p = saved.pointerEventData
        assert(p.pointerId == 4, tostring(p.pointerId))
        assert(p.pressEventCamera ~= nil and p.pressEventCamera.name == "Main Camera")
        assert(saved.deltaOnScreen.x == 0 and saved.trigger.gameObject.name == "Box")
        assert(last.pointerEventData.position.x - saved.pointerEventData.position.x == 40)
        assert(last.lastWorldPostion.x == last.worldPosition.x)
        local copy = TouchEventData()
        assert(copy.trigger == nil and copy.screenPosition.x == 0)
        local t = TouchEventTrigger.Get(SceneObject.Find("Box"))
        t:Clear()
        assert(t.onTouchBegan == nil)
    )"));
    // Scripts may call the handlers too; a record without a press camera is ignored.
    EXPECT_TRUE(script.Run(R"(
        local t = TouchEventTrigger.Get(SceneObject.Find("Box"))
        local hit = false
        t.onTouchBegan = function() hit = true end
        t:OnPointerDown(PointerEventData(EventSystem.current))
        assert(not hit)
        t:BreakMoveAndEnd()
        t:SetEventCamera(nil)
        assert(t.eventCamera == nil)
    )"));
}

TEST_F(TouchScriptTest, ScriptsSetTheRelaySwitchesAndCallItsHandlers) {
    SceneObject* target = SceneObject::Create("Target");
    target->AddComponent<uitest::Recorder>(&log);
    MakeEventSystem();
    Frame();
    // With forwardAll off, each event depends on its own switch. Only click and cancel are on, so
    // the pointer-down and move calls must not reach the target.
    ASSERT_TRUE(script.Run(R"(
        local f = ForwardEvent()
        relay = f
        assert(f.forwardAll == true and f.onPointerClick == false and f.target == nil)
        f.target = SceneObject.Find("Target")
        f.forwardAll = false
        f.onPointerClick = true
        f.onCancel = true
        local data = PointerEventData(EventSystem.current)
        f:OnPointerDown(data)
        f:OnPointerClick(data)
        f:OnMove(AxisEventData(EventSystem.current))
        f:OnCancel(BaseEventData(EventSystem.current))
        f:OnBeginDrag(data)
        assert(f.dragEnabled)
    )"));
    // Calling ForwardEvent() in Lua creates a scene object of that name to carry the component,
    // which is how C++ finds it.
    auto* f = SceneObject::Find("ForwardEvent")->GetComponent<ForwardEvent>();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->forwardAll);
    EXPECT_TRUE(f->onPointerClick);
    EXPECT_TRUE(f->onCancel);
    EXPECT_EQ(f->target.Get(), target);
    // The whole log is compared, so a forwarded pointer-down would fail the test as surely as a
    // missing click.
    EXPECT_EQ(log, (std::vector<std::string>{"click:Target"}));
}

} // namespace


namespace {

TEST_F(TouchScriptTest, EveryToolkitClassIsAWalkableGlobalBesideTheCoresListener) {
    // Each name is pasted into the chunk as an expression, which lets the dotted one reach a
    // nested class. Walking a class must give string keys without the "__" prefix, and indexing
    // must agree with the walk on whether an entry is nil. rawequal keeps any __eq metamethod out
    // of that comparison.
    for (const char* name : {"TouchEventData", "TouchEventTrigger", "EventTriggerListener", "ForwardEvent",
                             "UiEventDelegate", "InputTool", "ColliderEventTriggerListener", "GameViewInputManager",
                             "GameViewInputManager.TouchEvent"})
        EXPECT_TRUE(script.Run(std::string("local t = ") + name + R"(
            assert(type(t) == 'table', 'not a table')
            for k, v in pairs(t) do
                assert(type(k) == 'string' and k:sub(1, 2) ~= '__', 'machinery shown')
                assert(rawequal(t[k], nil) == rawequal(v, nil), 'entry ' .. k)
            end)")) << name;
    // Get must return the same listener when asked twice, or callbacks would be spread over
    // several components. The collider listener's handler is called directly, so one call must
    // count exactly one down without any mouse input.
    EXPECT_TRUE(script.Run(R"(
        local box = SceneObject.Find("Box")
        local l = EventTriggerListener.Get(box)
        assert(EventTriggerListener.Get(box) == l)
        local n = 0
        l.OnUiClick:Add(function() n = n + 1 end)
        l.OnDown:Add(function(go, e) n = n + 1 end)
        InputTool.isOnUI = true
        assert(InputTool.CheckMouseOnUI() and InputTool.isOnUI)
        InputTool.isOnUI = false
        assert(not InputTool.CheckMouseOnUiCanvas())
        local c = ColliderEventTriggerListener.Get(box)
        local downs = 0
        c.OnDown:Add(function(go) downs = downs + 1 end)
        c:FixedOnMouseDown()
        assert(downs == 1 and ColliderEventTriggerListener.mChecker ~= nil)
        local d = box:AddComponent(UiEventDelegate)
        d:OnPress(true)
        assert(d.PixelTotalOffsetPos.x == 0)
        local g = SceneObject("Input"):AddComponent(GameViewInputManager)
        assert(g.clickDelta == 0.5 and g.layerMask == -1 and g.isCheckOnUiCanvas)
    )"));
}

} // namespace
