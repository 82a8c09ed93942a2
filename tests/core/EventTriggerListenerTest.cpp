#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/EventTriggerListener.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/setup/EngineClasses.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using TAVRO::MODULE::EventTriggerListener;

namespace {

using Lines = std::vector<std::string>;

class EventTriggerListenerTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        MakeEventSystem();
        canvas = MakeCanvas("Canvas");
        image = MakeImage("Target", canvas, {0, 0}, {200, 200});
        target = image->gameObject();
        centre = Centre(image);
        Frame();
    }
    // Every event of the listener, noted as "name:object".
    void ListenToAll(EventTriggerListener* l) {
        auto note = [this](const char* name) {
            return [this, name](SceneObject* go, PointerEventData& data) {
                log.push_back(std::string(name) + ":" + go->name);
                lastPosition = data.position;
            };
        };
        l->OnClick.Add(note("click"));
        l->OnDown.Add(note("down"));
        l->OnEnter.Add(note("enter"));
        l->OnExit.Add(note("exit"));
        l->OnUp.Add(note("up"));
        l->OnDragging.Add(note("drag"));
        l->OnBeginDragging.Add(note("begin"));
        l->OnEndDragging.Add(note("end"));
        l->OnInitializePotentialDragging.Add(note("init"));
        l->OnUiClick.Add([this] { log.push_back("uiclick"); });
    }
    void Tap(Vector2 at) {
        InputSimulator::PressTouch(0, at);
        Frame();
        InputSimulator::ReleaseTouch(0, at);
        Frame();
    }

    Canvas* canvas = nullptr;
    Image* image = nullptr;
    SceneObject* target = nullptr;
    Vector2 centre;
    Vector2 lastPosition;
};

TEST_F(EventTriggerListenerTest, GetAddsOneListenerAndAnswersItAgain) {
    EventTriggerListener* first = EventTriggerListener::Get(target);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->OnUiClick.Empty());
    first->OnUiClick.Add([] {});
    EXPECT_EQ(EventTriggerListener::Get(target), first);
    EXPECT_EQ(target->GetComponents<EventTriggerListener>().size(), 1u);
    EXPECT_EQ(first->OnUiClick.Count(), 1u) << "a second Get keeps the click event";
    EventTriggerListener::RegisterType();
    SceneObject* fromTemplate = SceneObject::Create("FromTemplate");
    EXPECT_NE(dynamic_cast<EventTriggerListener*>(fromTemplate->AddComponent("TAVRO.MODULE.EventTriggerListener")),
              nullptr) << "templates create the listener by its script name";
    EXPECT_THROW(EventTriggerListener::Get(nullptr), NullReferenceError);
    EXPECT_THROW(EventTriggerListener::Remove(static_cast<SceneObject*>(nullptr)), NullReferenceError);
    EXPECT_THROW(EventTriggerListener::Remove(static_cast<Graphic*>(nullptr)), NullReferenceError);
}

TEST_F(EventTriggerListenerTest, ATapRaisesEnterDownUpThenClickAndUiClick) {
    ListenToAll(EventTriggerListener::Get(target));
    Tap(centre + Vector2(5, 5));
    EXPECT_EQ(log, (Lines{"enter:Target", "down:Target", "init:Target", "up:Target", "click:Target", "uiclick",
                          "exit:Target"}));
    EXPECT_EQ(lastPosition, centre + Vector2(5, 5));
}

TEST_F(EventTriggerListenerTest, ADragRaisesTheDragEventsAndNoClick) {
    ListenToAll(EventTriggerListener::Get(target));
    InputSimulator::PressTouch(0, centre);
    Frame();
    for (float dx : {20.0f, 40.0f}) {
        InputSimulator::MoveTouch(0, centre + Vector2(dx, 0));
        Frame();
    }
    InputSimulator::ReleaseTouch(0, centre + Vector2(40, 0));
    Frame();
    EXPECT_EQ(log, (Lines{"enter:Target", "down:Target", "init:Target", "begin:Target", "drag:Target", "drag:Target",
                          "up:Target", "end:Target", "exit:Target"}));
}

TEST_F(EventTriggerListenerTest, TheMouseEntersAndLeaves) {
    ListenToAll(EventTriggerListener::Get(target));
    for (Vector2 p : {centre - Vector2(500, 0), centre, centre + Vector2(50, 0), centre + Vector2(500, 0)}) {
        InputSimulator::MoveMouse(p);
        Frame();
    }
    EXPECT_EQ(log, (Lines{"enter:Target", "exit:Target"}));
}

TEST_F(EventTriggerListenerTest, WithoutHandlersATapDoesNothing) {
    EventTriggerListener::Get(target);
    Tap(centre);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTriggerListenerTest, OnlyTheUiClickBoundStillRaisesIt) {
    int clicks = 0;
    EventTriggerListener::Get(target)->OnUiClick.Add([&] { ++clicks; });
    Tap(centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventTriggerListenerTest, SetCommonClickReplacesDownAndUpOnly) {
    EventTriggerListener* l = EventTriggerListener::Get(target);
    ListenToAll(l);
    l->SetCommonClick([this](SceneObject*, PointerEventData&) { log.push_back("common down"); },
                      [this](SceneObject*, PointerEventData&) { log.push_back("common up"); });
    Tap(centre);
    EXPECT_EQ(log, (Lines{"enter:Target", "common down", "init:Target", "common up", "click:Target", "uiclick",
                          "exit:Target"}));
    log.clear();
    l->SetCommonClick(nullptr, nullptr);
    EXPECT_TRUE(l->OnDown.Empty());
    EXPECT_TRUE(l->OnUp.Empty());
}

TEST_F(EventTriggerListenerTest, HandlersAccumulateAndComeOffOneByOne) {
    EventTriggerListener* l = EventTriggerListener::Get(target);
    int a = 0, b = 0;
    const HandlerKey keyA{this, &a};
    l->OnClick.Add([&](SceneObject*, PointerEventData&) { ++a; }, keyA);
    EventTriggerListener::Get(target)->OnClick.Add([&](SceneObject*, PointerEventData&) { ++b; });
    Tap(centre);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(l->OnClick.Remove(keyA));
    Tap(centre);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST_F(EventTriggerListenerTest, RemoveSilencesTheListenerAtOnce) {
    EventTriggerListener::Remove(target); // without a listener: nothing happens
    EXPECT_EQ(target->GetComponents<EventTriggerListener>().size(), 0u);

    ListenToAll(EventTriggerListener::Get(target));
    EventTriggerListener::Remove(image);
    PointerEventData data(EventSystem::current);
    for (Component* c : target->components())
        if (auto* handler = dynamic_cast<IPointerClickHandler*>(c)) handler->OnPointerClick(data);
    EXPECT_TRUE(log.empty()) << "a removed listener is silent for the rest of its frame";

    EventTriggerListener* fresh = EventTriggerListener::Get(target);
    int clicks = 0;
    fresh->OnUiClick.Add([&] { ++clicks; });
    Frame();
    ASSERT_EQ(target->GetComponents<EventTriggerListener>().size(), 1u);
    EXPECT_EQ(target->GetComponent<EventTriggerListener>(), fresh)
        << "a listener asked for after the removal survives it, with its handlers";
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.empty());
}

// ---------------------------------------------------------------- from scripts

TEST_F(EventTriggerListenerTest, ScriptsAttachHandlers) {
    LuaState lua;
    lua::ClassList classes;
    AddEngineClasses(classes);
    classes.Add<EventTriggerListener>("TAVRO.MODULE.EventTriggerListener");
    ASSERT_TRUE(classes.RegisterInto(lua));
    lua.SetGlobal("target", target);
    auto result = lua.DoString(R"(
        log = {}
        local L = TAVRO.MODULE.EventTriggerListener
        local listener = L.Get(target)
        assert(L.Get(target) == listener)
        listener.OnClick:Add(function(go, data)
            clicked = data
            log[#log + 1] = "click " .. tostring(go == target) .. " " .. data.pointerId
        end)
        listener.OnUiClick:Add(function() log[#log + 1] = "uiclick" end)
        listener:SetCommonClick(function(go) log[#log + 1] = "down" end, function(go) log[#log + 1] = "up" end)
    )");
    ASSERT_TRUE(result.ok) << result.error;
    Tap(centre);
    auto lines = lua.Globals().Get<std::vector<std::string>>("log");
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (Lines{"down", "up", "click true 0", "uiclick"}));
    auto clicked = lua.GetGlobal<PointerEventData>("clicked");
    ASSERT_TRUE(clicked);
    EXPECT_EQ(clicked->position, centre) << "the handler got the tap's pointer data";

    result = lua.DoString("TAVRO.MODULE.EventTriggerListener.Remove(target)");
    ASSERT_TRUE(result.ok) << result.error;
    Frame();
    EXPECT_EQ(target->GetComponent<EventTriggerListener>(), nullptr);
}

} // namespace
