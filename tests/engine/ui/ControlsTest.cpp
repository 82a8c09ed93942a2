/*
 * Drives UI controls through simulated input and checks their state, their callbacks and what
 * reaches the canvas renderer. The fixture supplies an event system and a canvas; a test adds its
 * images and components, then alternates InputSimulator calls with Frame(), which lets the event
 * system see the input and advances the clock. Listeners record into local vectors or counters, so
 * both the values and the number of notifications can be compared.
 */
#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

class Controls : public UiFixture {
protected:
    void SetUp() override {
        MakeEventSystem();
        canvas = MakeCanvas("Canvas");
    }
    // The press and the release each get a frame of their own, so the event system sees them as
    // two separate steps.
    void Tap(Vector2 at, int finger = 0) {
        InputSimulator::PressTouch(finger, at);
        Frame();
        InputSimulator::ReleaseTouch(finger);
        Frame();
    }
    Canvas* canvas = nullptr;
};

TEST_F(Controls, InputFieldSelectsOnPressTakesTypedTextAndEndsTheEdit) {
    Image* box = MakeImage("Field", canvas, {0, 0}, {300, 50});
    auto* field = box->gameObject()->AddComponent<InputField>();
    SceneObject* labelObject = SceneObject::Create("Label");
    labelObject->SetParent(box->gameObject(), false);
    labelObject->AddComponent<RectTransform>();
    auto* label = labelObject->AddComponent<Text>();
    field->textComponent = Ref<Text>(label);
    // The limit cuts the second batch of typing short further down.
    field->characterLimit = 5;
    std::vector<std::string> selects, changes, ends;
    // The listeners capture local vectors by reference, so they may only fire while this test body
    // is running.
    field->onSelect.Add([&](const std::string& t) { selects.push_back(t); });
    field->onValueChanged.Add([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.Add([&](const std::string& t) { ends.push_back(t); });
    Frame();

    Tap(Centre(box));
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(selects.size(), 1u);
    InputSimulator::TypeText("ab");
    Frame();
    InputSimulator::TypeText("c\bdefgh"); // backspace, then more than the limit allows
    Frame();
    // From "ab" the batch goes to "abc", back to "ab", then to "abdef"; the limit of 5 drops g and
    // h.
    EXPECT_EQ(field->text(), "abdef");
    EXPECT_EQ(label->text(), "abdef") << "the label shows the text";
    // One notification per frame of typing, not per character: the passing "abc" is never
    // reported.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "abdef"}));
    EXPECT_TRUE(ends.empty());

    InputSimulator::TapKey(KeyCode::Return);
    Frame();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"abdef"});
    InputSimulator::TypeText("zz");
    Frame();
    EXPECT_EQ(field->text(), "abdef") << "an unfocused field ignores typing";

    // Pressing elsewhere deselects a focused field and ends its edit.
    Tap(Centre(box));
    EXPECT_TRUE(field->isFocused());
    // The field is 300 x 50 in the middle of the screen, so a point near the screen's corner
    // misses it.
    Tap(Vector2(5, 5));
    EXPECT_FALSE(field->isFocused());
    // The second edit ends with a notification even though nothing was typed in it.
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(Controls, CanvasGroupForbidsInteractionAndFadesItsGraphics) {
    Image* panel = MakeImage("Panel", canvas, {0, 0}, {400, 400});
    Image* buttonImage = MakeImage("Button", panel, {0, 0}, {100, 100});
    auto* button = buttonImage->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    Frame();

    // The group sits on the panel, yet the button below it must report itself disabled at once,
    // before another frame runs.
    group->SetInteractable(false);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
    Tap(Centre(buttonImage));
    EXPECT_EQ(clicks, 0);
    group->SetInteractable(true);
    Tap(Centre(buttonImage));
    EXPECT_EQ(clicks, 1);

    Image* icon = MakeImage("Icon", panel, {100, 100}, {10, 10});
    group->SetAlpha(0.5f);
    auto* inner = icon->gameObject()->AddComponent<CanvasGroup>();
    inner->SetAlpha(0.5f);
    // Alphas multiply along the parents: 0.5 * 0.5 = 0.25. Once the inner group ignores its
    // parents, only its own 0.5 is left.
    EXPECT_FLOAT_EQ(icon->inheritedAlpha(), 0.25f);
    inner->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(icon->inheritedAlpha(), 0.5f);
}

TEST_F(Controls, ColourTintFadesOnTheSimulatedClock) {
    Image* image = MakeImage("Button", canvas, {0, 0}, {100, 100});
    auto* button = image->gameObject()->AddComponent<Button>();
    button->colors.pressedColor = Color(0, 0, 0, 1);
    button->colors.fadeDuration = 0.5f;
    Frame();
    InputSimulator::PressTouch(0, Centre(image));
    Frame(); // the press starts the fade
    Frame(15); // a quarter of a second later
    // Halfway through the fade red has gone from 1 to about 0.5. One frame is a sixtieth of a
    // second, or about 0.033 of this fade, so the tolerance covers a frame's difference.
    EXPECT_NEAR(image->canvasRenderer().GetColor().r, 0.5f, 0.05f);
    // Another half second takes the clock well past the end of the fade, where the colour must
    // rest on the pressed one.
    Frame(30);
    EXPECT_NEAR(image->canvasRenderer().GetColor().r, 0.0f, 1e-4);
    EXPECT_EQ(image->color(), Color::white) << "the fade tints the renderer, not the colour";
}

TEST_F(Controls, GraphicsEntirelyOutsideAMaskAreCulled) {
    Image* viewport = MakeImage("Viewport", canvas, {0, 0}, {100, 100});
    viewport->gameObject()->AddComponent<Mask>();
    // The mask spans -50 to 50 in x. This image spans -10 to 70, so it is clipped but still drawn;
    // the other starts at 260 and has no overlap.
    auto* inside = static_cast<MaskableGraphic*>(MakeImage("Inside", viewport, {30, 0}, {80, 80}));
    auto* outside = static_cast<MaskableGraphic*>(MakeImage("Outside", viewport, {300, 0}, {80, 80}));
    std::vector<bool> states;
    // Added before the first frame, so that the first culling is recorded too.
    outside->onCullStateChanged.Add([&](bool culled) { states.push_back(culled); });
    Frame();
    EXPECT_FALSE(inside->canvasRenderer().cull);
    EXPECT_TRUE(inside->canvasRenderer().hasRectClipping());
    EXPECT_TRUE(outside->canvasRenderer().cull);
    outside->rectTransform()->SetAnchoredPosition({0, 0});
    Frame();
    EXPECT_FALSE(outside->canvasRenderer().cull);
    // One call for each change of verdict: culled at first, then visible after the move to the
    // centre.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    // A cull set by other code is left alone while the mask's verdict does not change.
    inside->canvasRenderer().cull = true;
    Frame();
    EXPECT_TRUE(inside->canvasRenderer().cull);
}

// Touch records end with the touch, so only the mouse counts repeated clicks.
TEST_F(Controls, QuickSecondMouseClickCountsAsDoubleClick) {
    Image* image = MakeImage("Target", canvas, {0, 0}, {100, 100});
    std::vector<int> counts;
    // Records the click count of each click. The out pointer is set after AddComponent has made
    // the object, and has to be set before the first click arrives.
    struct Counter : Component, IPointerClickHandler {
        std::vector<int>* out = nullptr;
        void OnPointerClick(PointerEventData& e) override { out->push_back(e.clickCount); }
    };
    image->gameObject()->AddComponent<Counter>()->out = &counts;
    Frame();
    auto click = [&] {
        InputSimulator::PressMouse(Centre(image));
        Frame();
        InputSimulator::ReleaseMouse(Centre(image));
        Frame();
    };
    click();
    click();
    // Half a second of waiting is enough to end the series, so the third click counts from 1
    // again.
    Frame(30);
    click();
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
}

} // namespace
} // namespace uitest
