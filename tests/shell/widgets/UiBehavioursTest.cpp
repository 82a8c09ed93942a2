// The floating image's edge snapping and drag, and the safe-area fit, on the simulated clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/setup/EngineSetup.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/SortingLayer.h"
#include "shell/widgets/FloatingImage.h"
#include "shell/widgets/FocusInputFields.h"
#include "shell/widgets/SafeAreaUi.h"
#include "shell/widgets/SortLayerHelperScript.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace engine;
using TAVRO::MODULE::FloatingImage;
using TAVRO::MODULE::SafeAreaUi;
using TAVRO::MODULE::SortLayerHelperScript;

// Runs small UI components in an engine installed afresh for each test, with time moving only
// through Frames. A test builds its scene objects, calls a component or sets its fields, steps the
// frames the effect needs and then reads transforms, renderers or captured log lines. Effects
// differ in timing: edge snapping and the safe-area fit wait for a frame, while sorting changes
// and the emptied input field are checked at once. Screen resolution and the editor flag are set
// before the component that reads them is created.
class UiBehavioursTest : public ::testing::Test {
protected:
    UiBehavioursTest() {
        Log::SetConsoleEcho(false);
        EngineSetupOptions options;
        options.openPreferences = false;
        InstallEngine(rt, options);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(1.0f / 60);
    }
    // A floating image anchored at the centre of its parent (400 x 300 unless given).
    FloatingImage* Floating(const Vector2& at, const Vector2& parentSize = Vector2(400, 300)) {
        // The parent has no parent of its own, so its sizeDelta is its size.
        SceneObject* parent = SceneObject::Create("Parent");
        parent->AddComponent<RectTransform>()->SetSizeDelta(parentSize);
        SceneObject* o = SceneObject::Create("Floating");
        o->SetParent(parent, false);
        o->AddComponent<RectTransform>()->SetAnchoredPosition(at);
        auto* image = o->AddComponent<FloatingImage>();
        // Each callback records its edge in edges, so a test can check both which edge was reached
        // and how often.
        image->OnAdhereLeft = [this](RectTransform*) { edges.push_back("left"); };
        image->OnAdhereRight = [this](RectTransform*) { edges.push_back("right"); };
        image->OnAdhereUp = [this](RectTransform*) { edges.push_back("up"); };
        image->OnAdhereDown = [this](RectTransform*) { edges.push_back("down"); };
        return image;
    }
    static Vector2 At(FloatingImage* image) { return image->gameObject()->GetComponent<RectTransform>()->anchoredPosition(); }

    // Declared before rt, so it is constructed first and destroyed last, and is there for the
    // whole life of the runtime.
    test_support::LogCapture log;
    Runtime rt;
    std::vector<std::string> edges;
};

TEST_F(UiBehavioursTest, AdhereEdgePicksTheNearerEdgeOfTheQuadrantTiesToTheSide) {
    struct Row {
        Vector2 at;
        Vector2 to;
        const char* edge;
        Vector2 parent = Vector2(400, 300);
    };
    // The signs of x and y choose one side and one of top or bottom, with 0 counting as left and
    // bottom; the nearer of the two wins. At (-10, 5) in 400 x 300 the left edge is 190 away and
    // the top 145, so y becomes 150 and x stays.
    const Row rows[] = {
        {{-10, 5}, {-10, 150}, "up"},
        {{0, 0}, {-150, 0}, "left", {300, 300}}, // the centre of a square parent: a tie, to the side
        {{0, 0}, {0, -150}, "down"},             // the centre of a wide one: the bottom is nearer     {{-190, -20}, {-200, -20}, "left"},
        {{-20, -140}, {-20, -150}, "down"}, {{150, -10}, {200, -10}, "right"}, {{30, -140}, {30, -150}, "down"},
        {{180, 100}, {200, 100}, "right"}, {{10, 140}, {10, 150}, "up"},
        {{-150, -100}, {-200, -100}, "left"}, // a tie: 50 to either edge
        {{150, 100}, {200, 100}, "right"},    // a tie on the right
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.at.x) + ", " + std::to_string(row.at.y));
        // Edges from the previous row would otherwise be counted with this one. The image is new
        // for each row too, so no earlier move carries over.
        edges.clear();
        FloatingImage* image = Floating(row.at, row.parent);
        image->AdhereEdge();
        EXPECT_EQ(At(image), row.at); // it moves one frame later
        EXPECT_TRUE(edges.empty());
        Frames(1);
        EXPECT_EQ(At(image), row.to);
        // Comparing the whole list also proves that the callback ran once and no other edge was
        // reported.
        EXPECT_EQ(edges, std::vector<std::string>{row.edge});
    }
}

TEST_F(UiBehavioursTest, TheFirstDragEventAfterAReleaseDoesNotMove) {
    FloatingImage* image = Floating({0, 0});
    PointerEventData e(nullptr);
    e.position = Vector2(500, 400);
    // lastMousePos is still (0, 0), which stands for no earlier position, so this event only
    // records where the pointer is. Using it as a real position would throw the image by (500,
    // 400).
    image->OnDrag(e);
    EXPECT_EQ(At(image), Vector2(0, 0));
    e.position = Vector2(530, 390);
    image->OnDrag(e);
    EXPECT_EQ(At(image), Vector2(30, -10)); // pixels added unconverted
    // Ending the drag resets the pointer position and starts the snap. From (30, -10) the right
    // edge is 170 away and the bottom 140, so the next frame sets y to -150.
    image->OnEndDrag(e);
    EXPECT_EQ(image->lastMousePos, Vector2(0, 0));
    Frames(1);
    EXPECT_EQ(At(image), Vector2(30, -150));
    // After the reset this counts as a first event again, so the jump of the pointer to (100, 100)
    // does not move the image.
    e.position = Vector2(100, 100);
    image->OnDrag(e);
    EXPECT_EQ(At(image), Vector2(30, -150));
}

TEST_F(UiBehavioursTest, WithoutARectangleParentThereIsNoSnapping) {
    SceneObject* o = SceneObject::Create("Alone");
    o->AddComponent<RectTransform>()->SetAnchoredPosition(Vector2(-10, 5));
    auto* image = o->AddComponent<FloatingImage>();
    image->AdhereEdge();
    // Snapping takes one frame when there is a parent, so two frames are enough to show that none
    // happens.
    Frames(2);
    EXPECT_EQ(At(image), Vector2(-10, 5));
}

TEST_F(UiBehavioursTest, TheSafeAreaInsetsLongScreensAndFitsTheAnchors) {
    struct Row {
        int width, height;
        bool conformX, conformY;
        Vector2 min, max;
        const char* line;
    };
    // The anchors are the safe edges divided by the screen size: 100 / 2436 is about 0.041 and
    // 2336 / 2436 about 0.959. Long screens lose 100 at both ends of the long side, 1920 x 1080
    // loses nothing, and an axis whose conform flag is off keeps its full extent.
    const Row rows[] = {
        {2436, 1125, true, true, {100.0f / 2436, 0}, {2336.0f / 2436, 1},
         "New safe area applied to Panel: x=100, y=0, w=2236, h=1125 on full extents w=2436, h=1125"},
        {1125, 2436, true, true, {0, 100.0f / 2436}, {1, 2336.0f / 2436},
         "New safe area applied to Panel: x=0, y=100, w=1125, h=2236 on full extents w=1125, h=2436"},
        {1920, 1080, true, true, {0, 0}, {1, 1},
         "New safe area applied to Panel: x=0, y=0, w=1920, h=1080 on full extents w=1920, h=1080"},
        {2436, 1125, false, true, {0, 0}, {1, 1},
         "New safe area applied to Panel: x=0, y=0, w=2436, h=1125 on full extents w=2436, h=1125"},
        {1125, 2436, true, false, {0, 0}, {1, 1},
         "New safe area applied to Panel: x=0, y=0, w=1125, h=2436 on full extents w=1125, h=2436"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        log.Clear();
        Screen::SetResolution(row.width, row.height);
        SceneObject* o = SceneObject::Create("Panel");
        auto* rect = o->AddComponent<RectTransform>();
        // Kept inactive while the component is added, so that both flags are set before it first
        // applies the area.
        o->SetActive(false);
        auto* safe = o->AddComponent<SafeAreaUi>();
        safe->ConformX = row.conformX;
        safe->ConformY = row.conformY;
        o->SetActive(true);
        Frames(1);
        EXPECT_NEAR(rect->anchorMin().x, row.min.x, 1e-6);
        EXPECT_NEAR(rect->anchorMin().y, row.min.y, 1e-6);
        EXPECT_NEAR(rect->anchorMax().x, row.max.x, 1e-6);
        EXPECT_NEAR(rect->anchorMax().y, row.max.y, 1e-6);
        EXPECT_TRUE(log.HasLine(row.line));
        // Re-checked every frame, re-applied only on a change.
        log.Clear();
        Frames(2);
        EXPECT_TRUE(log.Texts().empty());
        // A panel left alive would react to the next row's resolution and log a line under the
        // same name. The frame after it lets the destruction take effect.
        Object::Destroy(o);
        Frames(1);
    }
}

TEST_F(UiBehavioursTest, TheSimulatedDeviceCountsOnlyInsideTheEditor) {
    struct Row {
        bool editor;
        SafeAreaUi::SimDevice sim;
        int width, height;
        Rect expected;
    };
    // Outside the editor, or with no device chosen, the ordinary inset of 100 applies. A simulated
    // device gives fractions of the screen instead: for the third row y is about 102 and the
    // height about 2202, leaving 132 at the other end.
    const Row rows[] = {
        {false, SafeAreaUi::SimDevice::iPhoneX, 1125, 2436, Rect(0, 100, 1125, 2236)},
        {true, SafeAreaUi::SimDevice::None, 1125, 2436, Rect(0, 100, 1125, 2236)},
        {true, SafeAreaUi::SimDevice::iPhoneX, 1125, 2436, Rect(0, 0.04187192f * 2436, 1125, 0.9039409f * 2436)},
        {true, SafeAreaUi::SimDevice::iPhoneXsMax, 2688, 1242,
         Rect(0.04910714f * 2688, 0.050724637f * 1242, 0.90178573f * 2688, 0.9492754f * 1242)},
    };
    for (const Row& row : rows) {
        rt.app().isEditor = row.editor;
        Screen::SetResolution(row.width, row.height);
        SceneObject* o = SceneObject::Create("Panel");
        o->AddComponent<RectTransform>();
        auto* safe = o->AddComponent<SafeAreaUi>();
        safe->Sim = row.sim;
        // Asked for directly, with no frame run, so only the computed area is tested and not the
        // anchors.
        const Rect area = safe->GetSafeArea();
        EXPECT_NEAR(area.x, row.expected.x, 1e-3);
        EXPECT_NEAR(area.y, row.expected.y, 1e-3);
        EXPECT_NEAR(area.width, row.expected.width, 1e-3);
        EXPECT_NEAR(area.height, row.expected.height, 1e-3);
        Object::Destroy(o);
    }
    rt.app().isEditor = false;
}

TEST_F(UiBehavioursTest, ASafeAreaWithoutARectangleLogsAndDestroysItsObject) {
    SceneObject* o = SceneObject::Create("Plain");
    // A Ref tests false once its object is destroyed, whereas the plain pointer o could no longer
    // be used to find out.
    Ref<SceneObject> kept(o);
    o->AddComponent<SafeAreaUi>();
    Frames(1);
    EXPECT_TRUE(log.HasLine(LogType::Error, "Cannot apply safe area - no RectTransform found on Plain"));
    EXPECT_FALSE(kept);
}

TEST_F(UiBehavioursTest, IsIphoneXSeriesAboveTheRatio) {
    struct Row {
        int width, height;
        bool isLong;
    };
    // The longer side is divided by the shorter, so orientation does not matter. The last two rows
    // close in on the limit: 1.8 is not long and 1.829 is.
    for (Row row : {Row{2436, 1125, true}, Row{1125, 2436, true}, Row{1920, 1080, false}, Row{1800, 1000, false},
                    Row{1000, 1829, true}}) {
        Screen::SetResolution(row.width, row.height);
        EXPECT_EQ(SafeAreaUi::IsIphoneXSeries(), row.isLong) << row.width << " x " << row.height;
    }
}

TEST_F(UiBehavioursTest, SortLayersApplyToCollectedRenderersOnly) {
    // The layer is registered first so that SetLayerName has an existing layer to refer to.
    SortingLayer::Add("Front");
    SceneObject* root = SceneObject::Create("Root");
    auto* own = root->AddComponent<MeshRenderer>();
    SceneObject* child = SceneObject::Create("Child");
    child->SetParent(root, false);
    auto* below = child->AddComponent<MeshRenderer>();
    SceneObject* hidden = SceneObject::Create("Hidden");
    hidden->SetParent(root, false);
    auto* off = hidden->AddComponent<MeshRenderer>();
    // Made inactive before anything is collected, which is why this renderer keeps order 0 and the
    // collection holds two.
    hidden->SetActive(false);
    auto* helper = root->AddComponent<SortLayerHelperScript>();

    // Not collected yet: a new order applies nothing.
    helper->SetLayerValue(7);
    EXPECT_EQ(own->sortingOrder, 0);
    EXPECT_EQ(below->sortingOrder, 0);
    // A new layer name collects the active renderers and applies both.
    helper->SetLayerName("Front");
    for (Renderer* r : {static_cast<Renderer*>(own), static_cast<Renderer*>(below)}) {
        EXPECT_EQ(r->sortingLayerName(), "Front");
        EXPECT_EQ(r->sortingOrder, 7);
    }
    EXPECT_EQ(off->sortingOrder, 0);
    EXPECT_EQ(helper->renderers.size(), 2u);
    // Works on the renderers already collected, so no new layer name is needed this time.
    helper->SetLayerValue(3);
    EXPECT_EQ(below->sortingOrder, 3);

    // autoSet collects and applies as the object wakes.
    SceneObject* other = SceneObject::Create("Other");
    // Inactive while autoSet and the order are set, because waking is the moment when autoSet is
    // read.
    other->SetActive(false);
    auto* r = other->AddComponent<MeshRenderer>();
    auto* auto_ = other->AddComponent<SortLayerHelperScript>();
    auto_->autoSet = true;
    auto_->SetLayerValue(5);
    EXPECT_EQ(r->sortingOrder, 0);
    other->SetActive(true);
    Frames(1);
    EXPECT_EQ(r->sortingOrder, 5);
}

TEST_F(UiBehavioursTest, AnInputFieldIsEmptiedWhenSelected) {
    SceneObject* es = SceneObject::Create("EventSystem");
    auto* events = es->AddComponent<EventSystem>();
    SceneObject* o = SceneObject::Create("Field");
    o->AddComponent<RectTransform>();
    auto* field = o->AddComponent<InputField>();
    o->AddComponent<FocusInputFields>();
    Frames(1);
    // Set after the components have had their first frame, so the text can only be emptied by the
    // selection that follows.
    field->SetText("old name");
    events->SetSelectedGameObject(o);
    EXPECT_EQ(field->text(), "");
}

} // namespace
