// The UI toolkit from Lua scripts: control events taking Lua functions, properties read and written on the
// real components, pointer data seen by a script handler, and every bound table walkable.
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/setup/EngineClasses.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace uitest {

// Hands the pointer data of a click to its event, as the system's own pointer listeners do.
class ClickProbe : public Component, public IPointerClickHandler {
public:
    // The event passes the data by reference, so the C++ side makes no copy before the listeners
    // run.
    Event<PointerEventData&> onClicked;
    void OnPointerClick(PointerEventData& data) override { onClicked.Invoke(data); }
    static void Bind(lua::ClassBuilder<ClickProbe>& c) { c.Event("onClicked", &ClickProbe::onClicked); }
};

namespace {

using Lines = std::vector<std::string>;

// Fixture with an event system, one 200 x 100 button in the middle of a canvas and an interpreter
// that knows the engine classes. Script handlers report through the Lua function note, and the
// tests compare the collected lines with Notes().
class UiScript : public UiFixture {
protected:
    void SetUp() override {
        MakeEventSystem();
        canvas = MakeCanvas("Canvas");
        Image* image = MakeImage("Button", canvas, {0, 0}, {200, 100});
        button = image->gameObject()->AddComponent<Button>();
        Frame();
        lua::ClassList classes;
        AddEngineClasses(classes);
        // The probe has to join the list before RegisterInto, which binds the whole list to the
        // interpreter at once.
        classes.Add<ClickProbe>("ClickProbe");
        ASSERT_TRUE(classes.RegisterInto(lua));
        ASSERT_TRUE(lua.SetGlobal("canvas", canvas));
        ASSERT_TRUE(lua.SetGlobal("button", button));
        // Each entry goes through tostring, so that Notes() can read the table back as a list of
        // strings whatever the handlers pass in.
        Run("log = {} function note(s) log[#log + 1] = tostring(s) end");
    }

    // ASSERT_TRUE leaves only this helper when a script fails; the calling test is marked as
    // failed but carries on with its next line.
    void Run(const std::string& code) {
        auto result = lua.DoString(code);
        ASSERT_TRUE(result.ok) << result.error;
    }
    // The counterpart of Run: the code must fail, and its message is returned so that the caller
    // can look for the text it needs.
    std::string Error(const std::string& code) {
        auto result = lua.DoString(code);
        EXPECT_FALSE(result.ok) << code;
        return result.error;
    }
    // The text is put behind "return ", so it must be an expression and not a statement. A result
    // that cannot be read as T comes back as T{}, while a script error fails the test with the
    // expression in the message.
    template <class T>
    T Get(const std::string& expression) {
        auto result = lua.DoString("return " + expression);
        EXPECT_TRUE(result.ok) << expression << ": " << result.error;
        return result.template Get<T>().value_or(T{});
    }
    Lines Notes() { return lua.GetGlobal<Lines>("log").value_or(Lines{}); }
    // Press and release get a frame each, because the event system handles input during a step and
    // has to see the touch go down before it goes up.
    void Tap(Component* c) {
        InputSimulator::PressTouch(0, Centre(c));
        Frame();
        InputSimulator::ReleaseTouch(0, Centre(c));
        Frame();
    }
    // The control shares its object with a 100 x 100 image, which gives the raycast something to
    // hit. Callers that tap pass offsets of 300, so the image starts 250 units from the centre and
    // stays clear of the button, which ends at 100.
    template <class T>
    T* AddTo(const std::string& name, Vector2 position = {0, 0}) {
        Image* image = MakeImage(name, canvas, position, {100, 100});
        return image->gameObject()->AddComponent<T>();
    }

    Canvas* canvas = nullptr;
    Button* button = nullptr;
    // Members of the derived class are destroyed before those of the base, so the interpreter goes
    // while the runtime and its components still exist.
    LuaState lua;
};

TEST_F(UiScript, AClickReachesTheScriptHandlersUntilTheyAreRemoved) {
    // The first handler is stored in a global because RemoveListener finds a listener by the
    // function value; the second one is anonymous and cannot be named again later.
    Run(R"(
        first = function() note("first") end
        button.onClick:AddListener(first)
        button.onClick:AddListener(function() note("second") end)
    )");
    // The script's listeners sit in the same event that C++ code uses, so the count is visible
    // from this side.
    EXPECT_EQ(button->onClick.Count(), 2u);
    Tap(button);
    EXPECT_EQ(Notes(), (Lines{"first", "second"}));

    EXPECT_TRUE(Get<bool>("button.onClick:RemoveListener(first)"));
    EXPECT_FALSE(Get<bool>("button.onClick:RemoveListener(first)")) << "it came off already";
    EXPECT_FALSE(Get<bool>("button.onClick:RemoveListener(function() end)")) << "another function removes nothing";
    Tap(button);
    EXPECT_EQ(Notes(), (Lines{"first", "second", "second"}));

    // Invoking the event from the script runs the one handler that is left, without any pointer
    // input.
    Run("button.onClick:Invoke()");
    EXPECT_EQ(Notes(), (Lines{"first", "second", "second", "second"}));
    Run("button.onClick:RemoveAllListeners()");
    EXPECT_TRUE(button->onClick.Empty());
    Tap(button);
    // Still four lines: the tap after RemoveAllListeners added nothing.
    EXPECT_EQ(Notes().size(), 4u);
}

TEST_F(UiScript, AnInteractableFlagSetFromTheScriptStopsTheClicks) {
    Run(R"(
        button.onClick:AddListener(function() note("click") end)
        button.interactable = false
    )");
    // The listener stays attached while the button is not interactable, which is why the later tap
    // works without adding it again.
    Tap(button);
    EXPECT_TRUE(Notes().empty());
    Run("button.interactable = true");
    Tap(button);
    EXPECT_EQ(Notes(), (Lines{"click"}));
}

TEST_F(UiScript, HandlersOfAClosedInterpreterAreNeverCalled) {
    Run("button.onClick:AddListener(function() note('click') end)");
    int cppClicks = 0;
    // A C++ listener on the same event shows that closing the interpreter removes the script's
    // listener and nothing else.
    button->onClick.Add([&] { ++cppClicks; });
    lua.Close();
    EXPECT_EQ(button->onClick.Count(), 1u) << "the script's handler went with its interpreter";
    Tap(button);
    EXPECT_EQ(cppClicks, 1);
}

// The script keeps the event itself in a global, so it still holds a handle after the button is
// gone. Adding and clearing must raise an error through that handle instead of reaching into the
// destroyed component.
TEST_F(UiScript, AListenerOfADestroyedControlRaisesAndClosingAfterwardsIsSafe) {
    Run(R"(
        events = button.onClick
        events:AddListener(function() note("click") end)
    )");
    Object::DestroyImmediate(button);
    EXPECT_NE(Error("events:AddListener(function() end)").find("onClick"), std::string::npos);
    EXPECT_NE(Error("events:RemoveAllListeners()").find("destroyed"), std::string::npos);
    // Removing is the lenient case: there is nothing left to remove, so the answer is false and no
    // error is raised.
    EXPECT_FALSE(Get<bool>("events:RemoveListener(function() end)"));
    EXPECT_TRUE(Get<bool>("button:IsNull()"));
    lua.Close(); // the destroyed button's event is not touched
}

TEST_F(UiScript, ToggleSliderAndInputFieldEventsCarryTheirValues) {
    auto* toggle = AddTo<Toggle>("Toggle", {-300, 0});
    auto* slider = AddTo<Slider>("Slider", {300, 0});
    auto* field = AddTo<InputField>("Field", {0, 300});
    ASSERT_TRUE(lua.SetGlobal("toggle", toggle));
    ASSERT_TRUE(lua.SetGlobal("slider", slider));
    ASSERT_TRUE(lua.SetGlobal("field", field));
    Frame();
    // Only real changes made through the notifying properties leave a line. Setting maxValue
    // leaves the value alone and is silent, value = 5 is clamped to the maximum and reports 2.00,
    // and the WithoutNotify calls change the state quietly. The last line invokes onEndEdit by
    // hand with the text set quietly just before, hence "end quiet".
    Run(R"(
        toggle.onValueChanged:AddListener(function(on) note("toggle " .. tostring(on)) end)
        slider.onValueChanged:AddListener(function(v) note(string.format("slider %.2f", v)) end)
        field.onValueChanged:AddListener(function(t) note("field " .. t) end)
        field.onEndEdit:AddListener(function(t) note("end " .. t) end)
        toggle.isOn = false
        toggle:SetIsOnWithoutNotify(true)
        slider.maxValue = 2
        slider.value = 0.5
        slider.value = 5
        slider:SetValueWithoutNotify(1)
        field.text = "abc"
        field:SetTextWithoutNotify("quiet")
        field.onEndEdit:Invoke(field.text)
    )");
    EXPECT_EQ(Notes(), (Lines{"toggle false", "slider 0.50", "slider 2.00", "field abc", "end quiet"}));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    // The slider was quietly set to 1 in a range from 0 to 2, which is the middle.
    EXPECT_DOUBLE_EQ(Get<double>("slider.normalizedValue"), 0.5);
    EXPECT_EQ(field->text(), "quiet");

    // SetIsOnWithoutNotify left the toggle on, so this tap turns it off and the new line again
    // reads "toggle false".
    Tap(toggle);
    EXPECT_EQ(Notes().back(), "toggle false") << "a click flips the toggle and reaches the script";
}

// Both toggles start on. The second one to join wins, and from then on turning one toggle on turns
// the other off.
TEST_F(UiScript, AToggleGroupSetUpFromTheScriptKeepsOneToggleOn) {
    auto* a = AddTo<Toggle>("A", {-300, 0});
    auto* b = AddTo<Toggle>("B", {300, 0});
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    ASSERT_TRUE(lua.SetGlobal("a", a));
    ASSERT_TRUE(lua.SetGlobal("b", b));
    ASSERT_TRUE(lua.SetGlobal("group", group));
    Frame();
    // The listeners are attached before the groups are assigned, so that the change caused by
    // joining is recorded too.
    Run(R"(
        a.onValueChanged:AddListener(function(on) note("a " .. tostring(on)) end)
        b.onValueChanged:AddListener(function(on) note("b " .. tostring(on)) end)
        a.group = group
        b.group = group
        firstOn = group:GetFirstActiveToggle() == b
        active = group:ActiveToggles().Count
    )");
    EXPECT_EQ(Notes(), (Lines{"a false"})) << "joining the group with b on turned a off";
    EXPECT_TRUE(Get<bool>("firstOn and active == 1 and a.group == group"));
    Tap(a);
    // The order matters: the toggle that loses its place reports before the one that was tapped.
    EXPECT_EQ(Notes(), (Lines{"a false", "b false", "a true"}));
    // With allowSwitchOff set the group may be left without an active toggle; the false argument
    // suppresses the callbacks.
    Run("group.allowSwitchOff = true group:SetAllTogglesOff(false)");
    EXPECT_FALSE(a->isOn());
    EXPECT_FALSE(Get<bool>("group:AnyTogglesOn()"));
    EXPECT_EQ(Notes().size(), 3u) << "switched off without callbacks";
}

TEST_F(UiScript, AScrollViewIsScrolledFromTheScript) {
    Image* view = MakeImage("View", canvas, {0, 0}, {200, 200});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    // Content of 1000 units in a view of 200 leaves 800 to scroll, so both ends of the normalised
    // range are distinct positions.
    Image* content = MakeImage("Content", view, {0, 0}, {1000, 200});
    ASSERT_TRUE(lua.SetGlobal("scroll", scroll));
    ASSERT_TRUE(lua.SetGlobal("content", content->rectTransform()));
    Frame();
    // The content is assigned before any normalised position, since that position is worked out
    // from the content and the view together.
    Run(R"(
        scroll.content = content
        scroll.vertical = false
        scroll.movementType = ScrollRect.MovementType.Clamped
        scroll.horizontalNormalizedPosition = 0
        left = scroll.horizontalNormalizedPosition
        scroll.horizontalNormalizedPosition = 1
        right = scroll.horizontalNormalizedPosition
    )");
    EXPECT_EQ(scroll->content.Get(), content->rectTransform());
    EXPECT_FALSE(scroll->vertical);
    EXPECT_NEAR(Get<double>("left"), 0.0, 1e-4);
    EXPECT_NEAR(Get<double>("right"), 1.0, 1e-4);
    // With the right edges aligned the centre of the content lies at (200 - 1000) / 2 = -400.
    EXPECT_NEAR(content->rectTransform()->localPosition().x, -400.0f, 1e-3f) << "the right edge shows";
    EXPECT_FALSE(Get<bool>("scroll.dragging"));
}

// A table of assignments run one after another on the same components, each read back as text from
// Lua. Afterwards a few values are checked in C++, which shows that the script wrote to the real
// components and not to copies.
TEST_F(UiScript, PropertiesAreReadAndWrittenOnTheComponents) {
    auto* text = AddTo<Text>("Text");
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    Image* image = MakeImage("Image", canvas, {0, 0}, {10, 10});
    ASSERT_TRUE(lua.SetGlobal("text", text));
    ASSERT_TRUE(lua.SetGlobal("group", group));
    ASSERT_TRUE(lua.SetGlobal("image", image));
    ASSERT_TRUE(lua.SetGlobal("rect", image->rectTransform()));
    // One row is a statement, an expression and the text expected from tostring.
    struct Row {
        const char* assignment; // run first
        const char* readBack;   // then read as text
        const char* expected;
    };
    // The expected text also pins the Lua number type: integers such as fontSize print as "31",
    // floats such as planeDistance as "50.0", and enum values as plain integers. The last two rows
    // only make sure that the calls succeed, as their effect on the rect is measured after the
    // loop.
    const Row rows[] = {
        {"text.text = 'hello'", "text.text", "hello"},
        {"text.fontSize = 31", "text.fontSize", "31"},
        {"text.alignment = TextAnchor.MiddleCenter", "text.alignment == TextAnchor.MiddleCenter", "true"},
        {"text.fontStyle = FontStyle.Bold", "text.fontStyle", "1"},
        {"image.type = Image.Type.Filled", "image.type", "3"},
        {"image.fillMethod = Image.FillMethod.Horizontal", "image.fillMethod", "0"},
        {"image.fillAmount = 1.5", "image.fillAmount", "1.0"}, // clamped by the image
        {"image.raycastTarget = false", "image.raycastTarget", "false"},
        {"group.alpha = 0.25", "group.alpha", "0.25"},
        {"group.blocksRaycasts = false", "group.blocksRaycasts", "false"},
        {"canvas.sortingOrder = 12", "canvas.sortingOrder", "12"},
        {"canvas.overrideSorting = true", "canvas.overrideSorting", "true"},
        {"canvas.planeDistance = 50", "canvas.planeDistance", "50.0"},
        {"canvas.renderMode = RenderMode.WorldSpace", "canvas.renderMode", "2"},
        {"rect:SetSizeWithCurrentAnchors(RectTransform.Axis.Horizontal, 300)", "image.rectTransform == rect", "true"},
        {"image.rectTransform:SetInsetAndSizeFromParentEdge(RectTransform.Edge.Top, 10, 40)", "rect:IsNull()", "false"},
    };
    for (const Row& r : rows) {
        Run(r.assignment);
        // Wrapping the expression in tostring lets one column of strings cover numbers, booleans
        // and text alike.
        EXPECT_EQ(Get<std::string>("tostring(" + std::string(r.readBack) + ")"), r.expected) << r.assignment;
    }
    EXPECT_EQ(text->text(), "hello");
    EXPECT_EQ(text->alignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(image->type(), Image::Type::Filled);
    EXPECT_FLOAT_EQ(group->alpha(), 0.25f);
    EXPECT_EQ(canvas->renderMode(), RenderMode::WorldSpace);
    RectTransform* rect = image->rectTransform();
    // The width comes from SetSizeWithCurrentAnchors and the height from the inset call, which
    // works on the vertical axis only and so leaves the 300 untouched.
    EXPECT_FLOAT_EQ(rect->rect().width, 300.0f);
    EXPECT_FLOAT_EQ(rect->rect().height, 40.0f);
    EXPECT_EQ(rect->anchorMin().y, 1.0f) << "anchored to the top edge";
}

TEST_F(UiScript, LayoutSettingsFromTheScriptDriveTheLayout) {
    Image* row = MakeImage("Row", canvas, {0, 0}, {500, 100});
    auto* layout = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // The group has to control the widths for preferredWidth to count, and must not expand the
    // cells, or the spare room of the 500 unit row would be shared out between them.
    layout->childControlWidth = true;
    layout->childForceExpandWidth = false;
    std::vector<LayoutElement*> cells;
    for (const char* name : {"A", "B"}) {
        Image* cell = MakeImage(name, row, {0, 0}, {10, 10});
        cells.push_back(cell->gameObject()->AddComponent<LayoutElement>());
    }
    ASSERT_TRUE(lua.SetGlobal("layout", layout));
    ASSERT_TRUE(lua.SetGlobal("a", cells[0]));
    ASSERT_TRUE(lua.SetGlobal("b", cells[1]));
    // ForceRebuildLayoutImmediate lays the row out within the script, so the positions below can
    // be read without stepping a frame. It comes last because it has to see all the settings.
    Run(R"(
        layout.spacing = 20
        layout.childAlignment = TextAnchor.UpperLeft
        layout.padding.left = 999 -- a copy: changes nothing
        layout.padding = RectOffset(10, 0, 0, 0)
        a.preferredWidth = 100
        b.preferredWidth = 50
        LayoutRebuilder.ForceRebuildLayoutImmediate(layout.rectTransform)
    )");
    // Reading padding from Lua yields a copy, so the 999 was lost; only assigning a whole
    // RectOffset reaches the component.
    EXPECT_EQ(layout->padding.left, 10);
    EXPECT_FLOAT_EQ(cells[0]->preferredWidthValue, 100.0f);
    EXPECT_DOUBLE_EQ(Get<double>("layout.preferredWidth"), 10 + 100 + 20 + 50);
    // The row is 500 wide and centred on its own origin, so its left edge lies at -250.
    const float rowLeft = -250.0f;
    EXPECT_FLOAT_EQ(cells[0]->rectTransform()->rect().width, 100.0f);
    // A cell's position is its centre: -250 + 10 of padding + half of 100 gives -190.
    EXPECT_FLOAT_EQ(cells[0]->rectTransform()->localPosition().x, rowLeft + 10 + 50);
    // The second cell starts after the first one and the spacing: -250 + 10 + 100 + 20 + 25 = -95.
    EXPECT_FLOAT_EQ(cells[1]->rectTransform()->localPosition().x, rowLeft + 10 + 100 + 20 + 25);

    // For the grid and the fitter only the stored settings are compared; no layout is run for
    // them.
    auto* grid = AddTo<GridLayoutGroup>("Grid");
    auto* fitter = grid->gameObject()->AddComponent<ContentSizeFitter>();
    ASSERT_TRUE(lua.SetGlobal("grid", grid));
    ASSERT_TRUE(lua.SetGlobal("fitter", fitter));
    Run(R"(
        grid.constraint = GridLayoutGroup.Constraint.FixedColumnCount
        grid.constraintCount = 3
        grid.startCorner = GridLayoutGroup.Corner.LowerRight
        fitter.horizontalFit = ContentSizeFitter.FitMode.PreferredSize
    )");
    EXPECT_EQ(grid->constraint, GridLayoutGroup::Constraint::FixedColumnCount);
    EXPECT_EQ(grid->constraintCount, 3);
    EXPECT_EQ(grid->startCorner, GridLayoutGroup::Corner::LowerRight);
    EXPECT_EQ(fitter->horizontalFit, ContentSizeFitter::FitMode::PreferredSize);
}

TEST_F(UiScript, AScriptHandlerSeesThePointerDataOfAClick) {
    // The probe sits on the same object as the button, so one click is delivered to both
    // components.
    auto* probe = button->gameObject()->AddComponent<ClickProbe>();
    ASSERT_TRUE(lua.SetGlobal("probe", probe));
    ASSERT_TRUE(lua.SetGlobal("target", button->gameObject()));
    // Expectations inside the handler are turned into notes, because it runs during Tap and its
    // results are compared afterwards. The data is also kept in a global to be read once the click
    // is over.
    Run(R"(
        probe.onClicked:Add(function(data)
            last = data
            note("id " .. data.pointerId)
            note("clicks " .. data.clickCount)
            note("left " .. tostring(data.button == PointerEventData.InputButton.Left))
            note("dragging " .. tostring(data.dragging))
            note("press " .. tostring(data.pointerPress == target))
            note("enter " .. tostring(data.pointerEnter == target))
            note("hit " .. tostring(data.pointerCurrentRaycast.gameObject == target))
            note("valid " .. tostring(data.pointerPressRaycast.isValid))
            note("hovered " .. data.hovered.Count)
            note("system " .. tostring(data.eventSystem == EventSystem.current))
        end)
    )");
    Tap(button);
    // The id is the finger index given to PressTouch. Two objects are hovered, the button and the
    // canvas above it in the hierarchy.
    EXPECT_EQ(Notes(), (Lines{"id 0", "clicks 1", "left true", "dragging false", "press true", "enter true", "hit true",
                            "valid true", "hovered 2", "system true"}));
    // The handler got a copy of the data; its position is the tap's.
    auto last = lua.GetGlobal<PointerEventData>("last");
    // Checked first, because the lines below dereference the optional.
    ASSERT_TRUE(last);
    EXPECT_EQ(last->position, Centre(button));
    EXPECT_EQ(last->pressPosition, Centre(button));
}

TEST_F(UiScript, TheEventSystemAnswersTheScript) {
    EXPECT_TRUE(Get<bool>("EventSystem.current == EventSystem.current and EventSystem.current ~= nil"));
    // Without an argument the question is not about a touch; the touched case below has to name
    // finger 0.
    EXPECT_FALSE(Get<bool>("EventSystem.current:IsPointerOverGameObject()"));
    // The finger stays down while the script asks, and the frame in between lets the event system
    // take the press in.
    InputSimulator::PressTouch(0, Centre(button));
    Frame();
    EXPECT_TRUE(Get<bool>("EventSystem.current:IsPointerOverGameObject(0)"));
    InputSimulator::ReleaseTouch(0, Centre(button));
    Frame();
    ASSERT_TRUE(lua.SetGlobal("target", button->gameObject()));
    // The selection is set from Lua and read on both sides; passing nil clears it again.
    Run("EventSystem.current:SetSelectedGameObject(target)");
    EXPECT_EQ(EventSystem::current->currentSelectedGameObject(), button->gameObject());
    EXPECT_TRUE(Get<bool>("EventSystem.current.currentSelectedGameObject == target"));
    Run("EventSystem.current:SetSelectedGameObject(nil)");
    EXPECT_EQ(EventSystem::current->currentSelectedGameObject(), nullptr);
}

// The query needs no tap: pointer data is built in C++ with nothing but a position and handed to
// the script, which runs the raycast itself.
TEST_F(UiScript, AScriptRaycastFindsTheObjectsUnderAPoint) {
    PointerEventData data(EventSystem::current);
    data.position = Centre(button);
    ASSERT_TRUE(lua.SetGlobal("data", data));
    ASSERT_TRUE(lua.SetGlobal("target", button->gameObject()));
    // The result behaves like an engine list, not like a Lua table: its size is Count and its
    // first entry has index 0. The first hit is the topmost one.
    Run(R"(
        local hits = EventSystem.current:RaycastAll(data)
        count = hits.Count
        top = hits[0].gameObject
        built = PointerEventData(EventSystem.current)
    )");
    EXPECT_EQ(Get<int>("count"), 1);
    EXPECT_TRUE(Get<bool>("top == target"));
    // Pointer data made by a script starts with id -1, so it cannot be mistaken for finger 0.
    EXPECT_EQ(Get<int>("built.pointerId"), -1);
}

TEST_F(UiScript, UsingADestroyedComponentRaisesAndIsNullIsTrue) {
    auto* toggle = AddTo<Toggle>("Toggle");
    auto* text = AddTo<Text>("Text");
    ASSERT_TRUE(lua.SetGlobal("toggle", toggle));
    ASSERT_TRUE(lua.SetGlobal("text", text));
    Object::DestroyImmediate(toggle);
    Object::DestroyImmediate(text);
    // One example for each way in: reading a property, writing one, fetching an event and calling
    // a method. All of them must raise an error once the component is destroyed.
    const char* uses[] = {"return toggle.isOn", "toggle.isOn = true", "return toggle.onValueChanged",
                          "text.text = 'x'", "return text:IsActive()"};
    for (const char* use : uses) EXPECT_NE(Error(use), "") << use;
    // IsNull is the one question a script may still ask, and the way to find out before using a
    // component.
    EXPECT_TRUE(Get<bool>("toggle:IsNull() and text:IsNull()"));
}

// Goes through each class and enum table with pairs, which fails if reading an entry raises an
// error, and then pins a selection of enum numbers.
TEST_F(UiScript, EveryUiTableIsWalkable) {
    const char* names[] = {"RectTransform", "RectTransformUtility", "UIBehaviour", "Canvas", "CanvasGroup",
                           "CanvasScaler", "Graphic", "MaskableGraphic", "Image", "RawImage", "Text", "ColorBlock",
                           "SpriteState", "Selectable", "Button", "Toggle", "ToggleGroup", "Slider", "InputField",
                           "ScrollRect", "Mask", "RectMask2D", "RectOffset", "LayoutGroup",
                           "HorizontalOrVerticalLayoutGroup", "HorizontalLayoutGroup", "VerticalLayoutGroup",
                           "GridLayoutGroup", "LayoutElement", "ContentSizeFitter", "LayoutRebuilder", "EventSystem",
                           "BaseEventData", "PointerEventData", "RaycastResult", "RenderMode", "TextAnchor",
                           "HorizontalWrapMode", "VerticalWrapMode", "FontStyle", "MoveDirection"};
    for (const char* name : names) {
        // The name is pasted into a small chunk that asserts a table and visits every pair, so a
        // missing binding fails with its name in the message.
        auto result = lua.DoString(std::string("assert(type(") + name + ") == 'table') for k, v in pairs(" + name +
                                   ") do end");
        EXPECT_TRUE(result.ok) << name << ": " << result.error;
    }
    struct Row {
        const char* expression;
        int value;
    };
    // Scripts see enum values as plain numbers, so a changed order in a C++ enum would alter them;
    // nested names also show that enums are reachable through their owning class.
    const Row rows[] = {
        {"Image.Type.Sliced", 1},
        {"Image.FillMethod.Radial360", 4},
        {"Image.Origin90.TopRight", 2},
        {"CanvasScaler.ScaleMode.ScaleWithScreenSize", 1},
        {"Slider.Direction.TopToBottom", 3},
        {"ScrollRect.MovementType.Clamped", 2},
        {"Selectable.Transition.SpriteSwap", 2},
        {"InputField.LineType.MultiLineNewline", 2},
        {"TextAnchor.LowerRight", 8},
        {"RenderMode.ScreenSpaceCamera", 1},
        {"PointerEventData.InputButton.Middle", 2},
    };
    for (const Row& r : rows) EXPECT_EQ(Get<int>(r.expression), r.value) << r.expression;
}

} // namespace
} // namespace uitest
