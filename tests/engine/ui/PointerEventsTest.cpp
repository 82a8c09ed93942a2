/*
 * Drives the event system with simulated fingers and a mouse, and checks what objects under the
 * pointer are told and how the widgets react. Input is queued through InputSimulator and takes
 * effect in the following Frame call, so a gesture is written as input, frame, input, frame; two
 * inputs before one frame arrive together. Recorder components append "event:object" to one shared
 * log, whose order is compared directly. Widget tests instead read values, positions and
 * callbacks. Positions are screen pixels, measured from an object's centre.
 */
#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace uitest {
namespace {

using Log_ = std::vector<std::string>;

class PointerEvents : public UiFixture {
protected:
    // The event system and target exist before the first frame runs, so a test can send input
    // straight away. The log belongs to the fixture and is shared by each recorder added later.
    void SetUp() override {
        MakeEventSystem();
        canvas = MakeCanvas("Canvas");
        target = MakeImage("Target", canvas, {0, 0}, {200, 200});
        target->gameObject()->AddComponent<Recorder>(&log);
        centre = Centre(target);
        Frame();
    }
    Canvas* canvas = nullptr;
    Image* target = nullptr;
    Vector2 centre;
};

// The 4 pixel move sends nothing. At 15 pixels the threshold is passed, and begin and the first
// drag arrive in the same frame; the move to 40 adds the second drag. The release comes in the
// order up, drop, end, and the exit follows because a lifted finger no longer points at anything.
TEST_F(PointerEvents, DragFromPressToReleaseSendsTheDragSequenceAndNoClick) {
    InputSimulator::PressTouch(0, centre);
    Frame();
    InputSimulator::MoveTouch(0, centre + Vector2(4, 0)); // under the 10 pixel threshold
    Frame();
    InputSimulator::MoveTouch(0, centre + Vector2(15, 0));
    Frame();
    InputSimulator::MoveTouch(0, centre + Vector2(40, 0));
    Frame();
    InputSimulator::ReleaseTouch(0, centre + Vector2(40, 0));
    Frame();
    EXPECT_EQ(log, (Log_{"enter:Target", "down:Target", "init:Target", "begin:Target", "drag:Target", "drag:Target",
                         "up:Target", "drop:Target", "end:Target", "exit:Target"}));
}

TEST_F(PointerEvents, TapAndSmallWobbleClick) {
    struct Case { const char* name; Vector2 wobble; };
    const Case cases[] = {{"still", {0, 0}}, {"moved 9 pixels", {9, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases write to the same log, so the first gesture has to be wiped before the second
        // is compared.
        log.clear();
        InputSimulator::PressTouch(1, centre);
        Frame();
        InputSimulator::MoveTouch(1, centre + c.wobble);
        Frame();
        InputSimulator::ReleaseTouch(1);
        Frame();
        // The init event comes with the press, before it is known whether a drag will follow, so a
        // plain tap has it too.
        EXPECT_EQ(log, (Log_{"enter:Target", "down:Target", "init:Target", "up:Target", "click:Target", "exit:Target"}));
    }
}

TEST_F(PointerEvents, ReleaseAwayFromThePressedObjectIsNoClick) {
    // Its left edge is 350 units from the centre, well clear of the target's right edge at 100.
    Image* other = MakeImage("Other", canvas, {400, 0}, {100, 100});
    other->gameObject()->AddComponent<Recorder>(&log);
    Frame();
    InputSimulator::PressMouse(centre);
    Frame();
    InputSimulator::MoveMouse(Centre(other));
    Frame();
    InputSimulator::ReleaseMouse(Centre(other));
    Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "click:Target"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "click:Other"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "up:Target"), 1) << "the pressed object hears the release";
}

TEST_F(PointerEvents, MousePassingOverObjectsEntersAndExitsThem) {
    Image* child = MakeImage("Child", target, {50, 0}, {40, 40});
    child->gameObject()->AddComponent<Recorder>(&log);
    Image* side = MakeImage("Side", canvas, {300, 0}, {100, 100});
    side->gameObject()->AddComponent<Recorder>(&log);
    Frame();
    // Starts over nothing, so that the first enter is caused by the move onto the target. The
    // child covers 30 to 70 to the right of the centre, so the centre itself hits the target
    // alone; the side panel covers 250 to 350, and 600 is empty again.
    const Vector2 path[] = {centre - Vector2(400, 0), centre, centre + Vector2(50, 0), centre, centre + Vector2(300, 0),
                            centre + Vector2(600, 0)};
    // One frame per point: several moves before one frame would hide the objects in between.
    for (Vector2 p : path) {
        InputSimulator::MoveMouse(p);
        Frame();
    }
    EXPECT_EQ(log, (Log_{"enter:Target",                // onto the target
                         "enter:Child",                 // onto its child: the parent stays entered
                         "exit:Child",                  // back to the target
                         "exit:Target", "enter:Side",   // across to the side panel
                         "exit:Side"}));
}

TEST_F(PointerEvents, ButtonClicksOnlyWhileInteractable) {
    auto* button = target->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    // Press and release fall in separate frames, at one spot, so nothing but the button's state
    // can decide whether this clicks.
    auto tap = [&] {
        InputSimulator::PressTouch(0, centre);
        Frame();
        InputSimulator::ReleaseTouch(0);
        Frame();
    };
    tap();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::current->currentSelectedGameObject(), target->gameObject()) << "pressing selects it";
    button->SetInteractable(false);
    // The count must stay at 1 here and reach 2 after the button is enabled again, which shows
    // that the ignored tap is not delivered late.
    tap();
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(true);
    tap();
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerEvents, ToggleFlipsAndGroupKeepsOneOn) {
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    auto* a = target->gameObject()->AddComponent<Toggle>();
    Image* bImage = MakeImage("B", canvas, {300, 0}, {100, 100});
    auto* b = bImage->gameObject()->AddComponent<Toggle>();
    // Switched off before it joins, so that the group starts with just the first toggle on.
    b->SetIsOnWithoutNotify(false);
    a->SetGroup(group);
    b->SetGroup(group);
    std::vector<bool> changes;
    // Added after the group is set up, so changes made while joining are not recorded. The tap on
    // the other toggle then gives exactly one entry, false.
    a->onValueChanged.Add([&](bool on) { changes.push_back(on); });
    InputSimulator::PressTouch(0, Centre(bImage));
    Frame();
    InputSimulator::ReleaseTouch(0);
    Frame();
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->isOn());
    EXPECT_EQ(changes, std::vector<bool>{false});
    b->SetIsOn(false);
    EXPECT_TRUE(b->isOn()) << "without switch-off the group keeps one toggle on";
}

TEST_F(PointerEvents, SliderFollowsThePointer) {
    // Slider 400 wide centred on the screen; its handle area spans the whole slider.
    Image* back = MakeImage("Slider", canvas, {0, -300}, {400, 40});
    SceneObject* area = SceneObject::Create("HandleArea");
    area->SetParent(back->gameObject(), false);
    auto* areaRect = area->AddComponent<RectTransform>();
    // Anchors at opposite corners with a size delta of zero make the area fill the slider, so the
    // handle's range is the full 400 pixels.
    areaRect->SetAnchorMin({0, 0});
    areaRect->SetAnchorMax({1, 1});
    areaRect->SetSizeDelta({0, 0});
    Image* handle = MakeImage("Handle", areaRect, {0, 0}, {20, 40});
    auto* slider = back->gameObject()->AddComponent<Slider>();
    slider->handleRect = Ref<RectTransform>(handle->rectTransform());
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    std::vector<float> values;
    // Added after the limits are set, so that the count at the end covers changes of value from
    // the pointer and from SetValue alone.
    slider->onValueChanged.Add([&](float v) { values.push_back(v); });
    Frame();
    // The slider's left end, where the value is 0. Each 40 pixels to the right add 1: 100 pixels
    // give 2.5 and 300 give 7.5.
    Vector2 left = Centre(back) - Vector2(200, 0);

    InputSimulator::PressTouch(0, left + Vector2(100, 0)); // a quarter along
    Frame();
    EXPECT_NEAR(slider->value(), 2.5f, 1e-4);
    EXPECT_NEAR(Centre(handle).x, left.x + 100, 1e-3) << "the handle moves to the value";
    InputSimulator::MoveTouch(0, left + Vector2(300, 0));
    Frame();
    EXPECT_NEAR(slider->value(), 7.5f, 1e-4);
    // Far past the right end, at 900 of 400 pixels; the finger still holds the slider after
    // leaving it.
    InputSimulator::MoveTouch(0, left + Vector2(900, 0));
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), 10.0f) << "clamped at the end";
    InputSimulator::ReleaseTouch(0);
    Frame();
    slider->SetWholeNumbers(true);
    slider->SetValue(3.6f);
    EXPECT_FLOAT_EQ(slider->value(), 4.0f);
    // The four are 2.5, 7.5, 10 and the rounded 4. Neither the release nor the switch to whole
    // numbers adds one, as 10 is whole already.
    EXPECT_EQ(values.size(), 4u);
}

TEST_F(PointerEvents, DraggingAScrollRectMovesItsContent) {
    // Viewport 200 x 200 showing a 200 x 600 content column, top aligned.
    auto* view = target->gameObject()->AddComponent<ScrollRect>();
    SceneObject* contentObject = SceneObject::Create("Content");
    contentObject->SetParent(target->gameObject(), false);
    auto* content = contentObject->AddComponent<RectTransform>();
    // Hung from the view's top edge by its own top edge, so y = 0 shows the top and a positive y
    // moves the content up. The range is 600 - 200 = 400, which the normalised position maps from
    // 1 at the top to 0 at the bottom.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 600});
    content->SetAnchoredPosition({0, 0});
    view->content = Ref<RectTransform>(content);
    view->horizontal = false;
    // Without this the content could coast on after the release and miss the exact positions
    // below.
    view->inertia = false;
    view->movementType = ScrollRect::MovementType::Clamped;
    std::vector<Vector2> changes;
    view->onValueChanged.Add([&](Vector2 v) { changes.push_back(v); });
    Frame();
    EXPECT_NEAR(view->verticalNormalizedPosition(), 1.0f, 1e-4) << "starts at the top";

    InputSimulator::PressTouch(0, centre);
    Frame();
    // The first step of 20 passes the drag threshold and becomes the start of the drag, so of 120
    // pixels of finger travel 100 reach the content.
    for (int y = 20; y <= 120; y += 20) {
        InputSimulator::MoveTouch(0, centre + Vector2(3, static_cast<float>(y)));
        Frame();
    }
    InputSimulator::ReleaseTouch(0);
    Frame();
    // The content follows the finger from where the drag began, 20 pixels up.
    EXPECT_NEAR(content->anchoredPosition().y, 100, 1e-3);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-6) << "horizontal scrolling is off";
    // 100 of the 400 units are scrolled away: 1 - 0.25 = 0.75.
    EXPECT_NEAR(view->verticalNormalizedPosition(), 1.0f - 100.0f / 400.0f, 1e-4);
    EXPECT_FALSE(changes.empty());

    // Continues from 100. The drag starts at 20, so the finger asks for 880 more, or 980 in total,
    // and gets 400.
    InputSimulator::PressTouch(1, centre);
    Frame();
    InputSimulator::MoveTouch(1, centre + Vector2(0, 20));
    Frame();
    InputSimulator::MoveTouch(1, centre + Vector2(0, 900));
    Frame();
    InputSimulator::ReleaseTouch(1);
    Frame();
    EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3) << "clamped at the bottom of the content";
    EXPECT_NEAR(view->verticalNormalizedPosition(), 0.0f, 1e-4);
}

// Leaves the movement type and inertia at their defaults, and depends on those letting the content
// be pulled past its edge.
TEST_F(PointerEvents, ElasticScrollRectSpringsBackAfterRelease) {
    auto* view = target->gameObject()->AddComponent<ScrollRect>();
    SceneObject* contentObject = SceneObject::Create("Content");
    contentObject->SetParent(target->gameObject(), false);
    auto* content = contentObject->AddComponent<RectTransform>();
    content->SetSizeDelta({200, 600});
    content->SetPivot({0.5f, 1});
    content->SetAnchorMin({0.5f, 1});
    content->SetAnchorMax({0.5f, 1});
    view->content = Ref<RectTransform>(content);
    view->horizontal = false;
    Frame();
    InputSimulator::PressTouch(0, centre);
    Frame();
    // Passes the threshold on its own, so that the next move counts as exactly 100 units of pull.
    InputSimulator::MoveTouch(0, centre - Vector2(0, 20));
    Frame();
    InputSimulator::MoveTouch(0, centre - Vector2(0, 120)); // pulls the top edge 100 down into the view
    Frame();
    float pulled = content->anchoredPosition().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -100) << "pulling past the edge is damped";
    InputSimulator::ReleaseTouch(0);
    // The return takes place over several frames, so the test runs 120 of them and accepts half a
    // unit of remaining offset.
    Frame(120);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
}

// Destroys its own object at once from one pointer notification.
class SelfDestroyer : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    explicit SelfDestroyer(std::string when) : m_when(std::move(when)) {}
    void OnPointerDown(PointerEventData&) override { Maybe("down"); }
    void OnPointerUp(PointerEventData&) override { Maybe("up"); }
    void OnPointerClick(PointerEventData&) override { Maybe("click"); }

private:
    // Destroying the object also ends this component while its handler is still on the stack, so
    // nothing may touch a member after that call. The name to match is compared before it.
    void Maybe(const std::string& kind) {
        if (kind == m_when) Object::DestroyImmediate(gameObject());
    }
    std::string m_when;
};

// Destruction at once, rather than at the end of the frame, means the event system has to cope
// with an object that vanishes between two of its own notifications. In the one-frame case the
// release is handled after the press has already removed its receiver.
TEST_F(PointerEvents, AnObjectDestroyedByItsOwnPressOrReleaseEndsTheGestureCleanly) {
    struct Case { const char* name; const char* when; bool mouse; bool sameFrame; };
    const Case cases[] = {
        {"finger, on down", "down", false, false}, {"finger, on up", "up", false, false},
        {"finger, down and up in one frame", "down", false, true}, {"finger, on click", "click", false, false},
        {"mouse, on down", "down", true, false}, {"mouse, on up", "up", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Sits in the middle of the target and takes the hit there. As its child it leaves the
        // target in place when it goes, ready for the next case.
        Image* doomed = MakeImage("Doomed", target, {0, 0}, {50, 50});
        doomed->gameObject()->AddComponent<SelfDestroyer>(c.when);
        // Does not keep the object alive, and tests false once it is destroyed.
        Ref<SceneObject> handle(doomed->gameObject());
        Frame();
        if (c.mouse) InputSimulator::PressMouse(centre); else InputSimulator::PressTouch(0, centre);
        if (!c.sameFrame) Frame();
        if (c.mouse) InputSimulator::ReleaseMouse(centre); else InputSimulator::ReleaseTouch(0);
        Frame();
        Frame();
        EXPECT_FALSE(handle) << "the object destroyed itself";
        // The parent's recorder sees the gesture through to its end; nothing reads the destroyed object.
        EXPECT_FALSE(log.empty());
        // A lifted finger leaves what it was over, so exit comes last. The mouse still rests on
        // the target after its button is released, so no exit is expected there.
        if (!c.mouse) {
            EXPECT_EQ(log.back(), "exit:Target");
        }
    }
}

} // namespace
} // namespace uitest
