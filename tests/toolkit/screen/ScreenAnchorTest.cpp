/*
 * Checks the components that fit cameras, world objects and UI elements to the screen, its safe
 * area and a notch, and the UiTools helpers that build a UI root and buttons. The fixture supplies
 * a scriptable Java host for the notch answer and a log capture, since several outcomes show only
 * as log lines. Tests set the screen first, then add a component, and read the result at once if
 * it works on awake or after Frame if it works per frame. The UiTools tests also point Resources
 * at a folder, because the root is made from a template found there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/bridge/ZNChannelUtils.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/physics/LayerMask.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/VertexHelper.h"
#include "tests/support/LogCapture.h"
#include "tests/toolkit/TouchTestSupport.h"
#include "toolkit/screen/AdjustCameraSizeByReferenceResolution.h"
#include "toolkit/screen/EmptyForRaycast.h"
#include "toolkit/screen/GameViewAnchor.h"
#include "toolkit/screen/GameViewLayerScalar.h"
#include "toolkit/screen/UiAnchor.h"
#include "toolkit/screen/UiAnchorFitNotchScreen.h"
#include "toolkit/screen/UiTools.h"

using namespace engine;
using Pos = GameViewAnchor::GameViewAnchorPos;
using Side = UiAnchor::Side;

namespace {

// PROJECT_SOURCE_DIR wins when it is set. Otherwise the path of this source is climbed four times,
// past screen, toolkit and tests to the project root, so moving the source to another depth means
// changing the number of steps.
std::filesystem::path SampleResources() {
    const char* root = std::getenv("PROJECT_SOURCE_DIR");
    const std::filesystem::path base =
        root ? std::filesystem::path(root) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
    return base / "sample" / "resources";
}

class ScreenTest : public touchtest::TouchFixture {
protected:
    ScreenTest() { JavaHost::Install(host); }
    // The safe area is in pixels with its origin at the bottom left, so {60, 20, 1800, 1040} on
    // 1920 x 1080 reaches up to x 1860 and y 1060. Both values are set together so that no case
    // keeps the area of the previous screen.
    void SetScreen(int w, int h, Rect safe) {
        Screen::SetResolution(w, h);
        Screen::SetSafeArea(safe);
    }
    // The channel answers with text, Y or N. It has to be set before a UiAnchorFitNotchScreen is
    // added, since that asks as it awakes.
    void SetNotch(bool notch) {
        host->Answer(TAVRO::ZNChannelUtils::JAVA_CLASS, TAVRO::ZNChannelUtils::JAVA_METHOD,
                     TAVRO::ZNChannelUtils::ACTION_RETURN_STR_IS_NOTCHSCREEN, std::string(notch ? "Y" : "N"));
    }
    // Gives the position as a fraction of the screen, 0 to 1 from the bottom left, so expected
    // values can be written as pixels over size, such as 100 / 2340.
    Vector3 Viewport(SceneObject* o) const { return camera->WorldToViewportPoint(o->transform()->position()); }

    std::shared_ptr<ScriptableJavaHost> host = std::make_shared<ScriptableJavaHost>();
    test_support::LogCapture logs;
};

TEST_F(ScreenTest, AnchorsTheObjectToThePointOfTheSafeArea) {
    struct Case {
        const char* name;
        int w, h;
        Rect safe;
        Pos anchor;
        bool conformX, conformY, editor;
        GameViewAnchor::SimDevice sim;
        Vector2 viewport;
        const char* line;
    };
    const auto none = GameViewAnchor::SimDevice::None;
    const auto iPhoneX = GameViewAnchor::SimDevice::iPhoneX;
    // On the long 2340 x 1080 screen the area shrinks by 100 px at each end, 2340 - 200 = 2140,
    // although the platform reports the full screen. At 16:9 the platform's area is kept:
    // Top_Right is (60 + 1800) / 1920 and (20 + 1040) / 1080. With ConformX off, Left drops to x 0
    // while y stays at the area's middle, 20 + 1040 / 2 = 540. The simulated device counts only in
    // the editor; the same setup with editor false gives {0, 0}. A null line skips the log check.
    const Case cases[] = {
        {"long landscape insets 100 px", 2340, 1080, {0, 0, 2340, 1080}, Pos::Top_Left, true, true, false, none,
         {100.0f / 2340, 1}, "New safe area applied to Anchored: x=100, y=0, w=2140, h=1080 on full extents w=2340, h=1080"},
        {"long portrait insets y", 1080, 2340, {0, 0, 1080, 2340}, Pos::Bottom, true, true, false, none,
         {0.5f, 100.0f / 2340}, nullptr},
        {"16:9 keeps the platform area", 1920, 1080, {60, 20, 1800, 1040}, Pos::Top_Right, true, true, false, none,
         {1860.0f / 1920, 1060.0f / 1080}, "New safe area applied to Anchored: x=60, y=20, w=1800, h=1040 on full extents w=1920, h=1080"},
        {"ConformX off takes the full width", 1920, 1080, {60, 20, 1800, 1040}, Pos::Left, false, true, false, none,
         {0, 540.0f / 1080}, nullptr},
        {"simulated device in the editor", 1920, 1080, {0, 0, 1920, 1080}, Pos::Bottom_Left, true, true, true, iPhoneX,
         {0.054187194f, 0.056f}, nullptr},
        {"simulated device ignored on a device", 1920, 1080, {0, 0, 1920, 1080}, Pos::Bottom_Left, true, true, false,
         iPhoneX, {0, 0}, nullptr},
        {"centre", 1920, 1080, {60, 20, 1800, 1040}, Pos::Center, true, true, false, none, {0.5f, 540.0f / 1080}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetScreen(c.w, c.h, c.safe);
        Runtime::Current()->app().isEditor = c.editor;
        SceneObject* o = SceneObject::Create("Anchored");
        // A start away from every expected place, with z 7, so that the later z of 0 can only come
        // from the placement.
        o->transform()->SetPosition(Vector3(7, 7, 7));
        auto* a = o->AddComponent<GameViewAnchor>();
        a->anchorPostion = c.anchor;
        a->ConformX = c.conformX;
        a->ConformY = c.conformY;
        a->Sim = c.sim;
        // Cleared right before the frame, so the exact comparison below sees the lines of this
        // placement alone.
        logs.Clear();
        Frame();
        Vector3 v = Viewport(o);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-4f);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-4f);
        EXPECT_FLOAT_EQ(o->transform()->localPosition().z, 0.0f);
        if (c.line) {
            EXPECT_EQ(logs.Texts(LogType::Log), std::vector<std::string>{c.line});
        }
        // Left alive, this object would be placed again in the next case's frame and add its own
        // log line.
        Object::DestroyImmediate(o);
    }
}

TEST_F(ScreenTest, AnchorFollowsAResizeWithinAFrameAndOtherwiseStaysPut) {
    SetScreen(2340, 1080, {0, 0, 2340, 1080});
    SceneObject* o = SceneObject::Create("Anchored");
    o->AddComponent<GameViewAnchor>()->anchorPostion = Pos::Top_Left;
    Frame();
    logs.Clear();
    Frame(3); // nothing changed: no new placement
    EXPECT_TRUE(logs.Texts(LogType::Log).empty());
    // The new shape is 16:9 with a full safe area, so Top_Left moves from 100 / 2340 to 0. The
    // single log line shows that one resize causes one placement.
    SetScreen(1920, 1080, {0, 0, 1920, 1080});
    Frame();
    EXPECT_NEAR(Viewport(o).x, 0.0f, 1e-4f);
    EXPECT_EQ(logs.Texts(LogType::Log).size(), 1u);
    // The screen stays the same here: a changed anchor point is enough for a new placement in the
    // next frame.
    o->GetComponent<GameViewAnchor>()->anchorPostion = Pos::Bottom_Right;
    Frame();
    EXPECT_NEAR(Viewport(o).x, 1.0f, 1e-4f);
    EXPECT_NEAR(Viewport(o).y, 0.0f, 1e-4f);
}

TEST_F(ScreenTest, AnchorWithoutCameraOrWithAnUnknownPointLogsAndLeavesTheObject) {
    SceneObject* o = SceneObject::Create("Anchored");
    o->transform()->SetPosition(Vector3(7, 7, 7));
    auto* a = o->AddComponent<GameViewAnchor>();
    // 9 is none of the points the component knows.
    a->anchorPostion = static_cast<Pos>(9);
    Frame();
    EXPECT_EQ(o->transform()->position(), Vector3(7, 7, 7));
    // Either an error or an exception will do. The assert stops the test before front() is called
    // on an empty list.
    ASSERT_FALSE(logs.Texts({LogType::Error, LogType::Exception}).empty());
    EXPECT_NE(logs.Texts({LogType::Error, LogType::Exception}).front().find("anchorPostion"), std::string::npos);

    logs.Clear();
    // A valid point again, so the missing camera is the only reason left for not placing the
    // object.
    a->anchorPostion = Pos::Center;
    // The fixture's camera pointer is of no use from here on, so Viewport must not be called; the
    // position is compared directly.
    Object::DestroyImmediate(camera->gameObject());
    Frame();
    EXPECT_EQ(o->transform()->position(), Vector3(7, 7, 7));
    EXPECT_EQ(logs.Texts(LogType::Error), std::vector<std::string>{"GameViewAnchor: no camera for Anchored"});
}

TEST_F(ScreenTest, NotchInsetMovesAnchoredElementsInward) {
    struct Case {
        const char* name;
        int w, h;
        bool notch;
        Side side;
        Vector2 moved;
    };
    // The inset needs a notch and a long screen: 2340 / 1080 is about 2.17 and qualifies, 2160 /
    // 1080 is exactly 2 and does not. In landscape it acts along x, +90 for the left sides and -90
    // for the right ones, and Top has neither. In portrait it acts along y, -90 at the top and +90
    // at the bottom, and Left stays.
    const Case cases[] = {
        {"left moves right", 2340, 1080, true, Side::Left, {90, 0}},
        {"top left moves right", 2340, 1080, true, Side::TopLeft, {90, 0}},
        {"right moves left", 2340, 1080, true, Side::BottomRight, {-90, 0}},
        {"top stays in landscape", 2340, 1080, true, Side::Top, {0, 0}},
        {"no notch", 2340, 1080, false, Side::Left, {0, 0}},
        {"aspect 2 is not longer than the ratio", 2160, 1080, true, Side::Left, {0, 0}},
        {"portrait top moves down", 1080, 2340, true, Side::TopRight, {0, -90}},
        {"portrait bottom moves up", 1080, 2340, true, Side::Bottom, {0, 90}},
        {"portrait left stays", 1080, 2340, true, Side::Left, {0, 0}},
    };
    Canvas* canvas = MakeCanvas("Canvas");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetScreen(c.w, c.h, {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)});
        SetNotch(c.notch);
        SceneObject* o = SceneObject::Create("Element");
        o->SetParent(canvas->gameObject(), false);
        auto* rect = o->AddComponent<RectTransform>();
        // The side is set before the fit is added, because the fit reads it on awake and SetSide
        // would zero the moved position.
        o->AddComponent<UiAnchor>()->SetSide(c.side);
        auto* fit = o->AddComponent<UiAnchorFitNotchScreen>(); // fits once as it awakes
        EXPECT_NEAR(rect->anchoredPosition().x, c.moved.x, 1e-3f);
        EXPECT_NEAR(rect->anchoredPosition().y, c.moved.y, 1e-3f);
        fit->Fit(); // each fit adds the inset again
        // The inset is added to the current position and not set from a base: 90 after awake, 180
        // after this call. Code that calls Fit again has to allow for that.
        EXPECT_NEAR(rect->anchoredPosition().x, 2 * c.moved.x, 1e-3f);
        EXPECT_NEAR(rect->anchoredPosition().y, 2 * c.moved.y, 1e-3f);
        Object::DestroyImmediate(o);
    }
    EXPECT_TRUE(logs.Texts(LogType::Error).empty());
}

TEST_F(ScreenTest, NotchInsetWithoutAnAnchorLogsAndMovesNothing) {
    SetScreen(2340, 1080, {0, 0, 2340, 1080});
    // Long screen and notch are both given, so the missing UiAnchor is the one thing that holds
    // the inset back.
    SetNotch(true);
    SceneObject* o = SceneObject::Create("Bare");
    auto* rect = o->AddComponent<RectTransform>();
    // A position other than zero tells an untouched element from one that was reset.
    rect->SetAnchoredPosition(Vector2(5, 6));
    o->AddComponent<UiAnchorFitNotchScreen>();
    EXPECT_EQ(rect->anchoredPosition(), Vector2(5, 6));
    EXPECT_EQ(logs.Texts(LogType::Error), std::vector<std::string>{"UiAnchorFitNotchScreen: Bare has no UiAnchor"});
}

TEST_F(ScreenTest, UiAnchorSetsBothCornersAndZeroesThePosition) {
    // Center has to stay last: the check with the unknown side below expects the anchors to be
    // still at (0.5, 0.5).
    const std::pair<Side, Vector2> cases[] = {
        {Side::BottomLeft, {0, 0}}, {Side::Left, {0, 0.5f}},    {Side::TopLeft, {0, 1}},
        {Side::Top, {0.5f, 1}},     {Side::TopRight, {1, 1}},   {Side::Right, {1, 0.5f}},
        {Side::BottomRight, {1, 0}}, {Side::Bottom, {0.5f, 0}}, {Side::Center, {0.5f, 0.5f}},
    };
    SceneObject* o = SceneObject::Create("Element");
    auto* rect = o->AddComponent<RectTransform>();
    auto* anchor = o->AddComponent<UiAnchor>();
    for (auto [side, point] : cases) {
        // Moved off zero before every side, or the zeroing by SetSide would not show.
        rect->SetAnchoredPosition(Vector2(3, 4));
        anchor->SetSide(side);
        EXPECT_EQ(rect->anchorMin(), point);
        EXPECT_EQ(rect->anchorMax(), point);
        EXPECT_EQ(rect->anchoredPosition(), Vector2(0, 0));
    }
    rect->SetAnchoredPosition(Vector2(3, 4));
    anchor->SetSide(static_cast<Side>(12)); // unknown: the anchors stay, the position is zeroed
    EXPECT_EQ(rect->anchorMin(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(rect->anchoredPosition(), Vector2(0, 0));
}

TEST_F(ScreenTest, CameraSizeFollowsTheReferenceResolution) {
    SetScreen(2340, 1080, {0, 0, 2340, 1080});
    auto* adjust = camera->gameObject()->AddComponent<AdjustCameraSizeByReferenceResolution>();
    // Adding the component already adjusts the camera. An orthographic size is half the visible
    // height, so 3.84 shows 7.68 units from bottom to top, whatever the width.
    EXPECT_NEAR(camera->orthographicSize, 3.84f, 1e-5f);
    adjust->matchWidth = true;
    // No frame runs here, so the new setting is applied by hand. Half the reference width over the
    // aspect gives the size: 6.83 * 1080 / 2340 = 3.1523.
    adjust->Adjust();
    EXPECT_NEAR(camera->orthographicSize, 3.1523f, 1e-4f);
    EXPECT_NEAR(camera->orthographicSize * 2 * 2340 / 1080, 13.66f, 1e-3f); // the reference width stays visible
}

TEST_F(ScreenTest, LayerScalarCopiesTheCanvasScaleTimes100) {
    // A camera canvas is scaled to the camera's view each frame: the layer follows that scale.
    Canvas* canvas = MakeCanvas("Canvas", 0, RenderMode::ScreenSpaceCamera);
    canvas->worldCamera = Ref<Component>(camera);
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    Frame();
    const Vector3 canvasScale = canvas->transform()->localScale();
    // With a scale of 1 the check below could not tell a followed canvas scale from an untouched
    // one.
    ASSERT_NE(canvasScale.x, 1.0f);
    SceneObject* layer = SceneObject::Create("Layer");
    // The layer is inactive while the component is added, so the canvas reference is in place
    // before the component awakes.
    layer->SetActive(false);
    auto* scalar = layer->AddComponent<GameViewLayerScalar>();
    scalar->referenceCanvas = Ref<CanvasScaler>(scaler);
    layer->SetActive(true);
    Frame();
    EXPECT_NEAR(layer->transform()->localScale().x, canvasScale.x * 100, 1e-5f);
    EXPECT_NEAR(layer->transform()->localScale().y, canvasScale.y * 100, 1e-5f);
    SceneObject* alone = SceneObject::Create("Alone");
    alone->transform()->SetLocalScale(Vector3(3, 3, 3));
    // Without a reference canvas the scale must stay as it was; 3 differs from the default 1, so a
    // reset would show.
    alone->AddComponent<GameViewLayerScalar>();
    Frame();
    EXPECT_EQ(alone->transform()->localScale(), Vector3(3, 3, 3));
}

TEST_F(ScreenTest, SetUiMakesTheRootFromTheTemplateWithItsCameraAndScaler) {
    InstallAssetSystem(*Runtime::Current());
    // The template UI/UI Root is looked up under this folder; without it SetUI logs an error and
    // creates nothing.
    Resources::SetRoot(SampleResources());
    UiTools::SetUI();
    // The text after << is evaluated only when the check fails, and then the list has at least one
    // entry, so front() is valid.
    EXPECT_TRUE(logs.Texts(LogType::Error).empty()) << logs.Texts(LogType::Error).front();
    Canvas* first = UiTools::uiRoot();
    ASSERT_NE(first, nullptr);
    // A call without a root does not reuse the one from before: it warns again and makes another,
    // which the static getters then return.
    UiTools::SetUI();
    Canvas* second = UiTools::uiRoot();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second); // two roots; the statics name the second
    EXPECT_EQ(logs.Texts(LogType::Warning),
              (std::vector<std::string>{"警告！ UI Root没找到！！！ 将会自动创建", "警告！ UI Root没找到！！！ 将会自动创建"}));
    EXPECT_EQ(second->renderMode(), RenderMode::ScreenSpaceCamera);
    EXPECT_FALSE(second->pixelPerfect);

    Camera* ui = UiTools::UICamera();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->gameObject()->name, "UI Camra");
    EXPECT_EQ(ui->transform()->parent(), second->transform());
    EXPECT_EQ(ui->transform()->localPosition(), Vector3(0, 0, -100));
    EXPECT_EQ(ui->cullingMask, LayerMask::Bit(LayerMask::UI));
    EXPECT_EQ(ui->depth(), 1.0f);
    // Clearing depth alone keeps the colours already drawn by cameras with a lower depth, so the
    // UI lands on top of them.
    EXPECT_EQ(ui->clearFlags, CameraClearFlags::Depth);
    EXPECT_TRUE(ui->orthographic);
    EXPECT_EQ(ui->orthographicSize, 5.0f);
    EXPECT_FLOAT_EQ(ui->nearClipPlane(), 0.1f);
    EXPECT_EQ(ui->farClipPlane(), 500.0f);
    EXPECT_EQ(second->worldCamera.Get(), nullptr); // the camera is not given to the canvas

    auto* scaler = UiTools::GetUIRootSrc<CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->uiScaleMode, CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->screenMatchMode, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    // 0.5 weighs width and height equally when the canvas is scaled to the screen.
    EXPECT_EQ(scaler->matchWidthOrHeight, 0.5f);
    EXPECT_EQ(scaler->referencePixelsPerUnit, 100.0f);

    // Offers one empty scene named Next; for other names the source returns nothing, which leaves
    // them to other sources.
    Runtime::Current()->Scenes().AddSceneSource([](const std::string& name) -> std::optional<std::string> {
        if (name != "Next") return std::nullopt;
        return std::string(R"({"name":"Next","objects":[]})");
    });
    Runtime::Current()->Scenes().LoadScene("Next");
    // The frame lets the scene change go through before the root is checked.
    Frame();
    EXPECT_EQ(UiTools::uiRoot(), second); // kept across scene loads
}

TEST_F(ScreenTest, SetUiKeepsAGivenRootsCameraAndScalerAndFailsWithoutATemplate) {
    SceneObject* root = SceneObject::Create("Root");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    SceneObject* own = SceneObject::Create("Own Camera");
    own->SetParent(root, false);
    // The camera's object is inactive on purpose: a search that covered active children alone
    // would miss it.
    own->SetActive(false);
    auto* ownCamera = own->AddComponent<Camera>();
    // A given root is taken over as it is. Its own camera and scaler are found and kept, the scale
    // mode stays ConstantPixelSize, and no warning about a missing root is logged.
    UiTools::SetUI(root);
    EXPECT_EQ(UiTools::uiCamera(), ownCamera); // inactive children count
    EXPECT_EQ(UiTools::GetUIRootSrc<CanvasScaler>(), scaler);
    EXPECT_EQ(scaler->uiScaleMode, CanvasScaler::ScaleMode::ConstantPixelSize);
    EXPECT_TRUE(logs.Texts(LogType::Warning).empty());

    // A folder that does not exist makes the template lookup fail, and the root set above must
    // survive that.
    Resources::SetRoot(std::filesystem::temp_directory_path() / "no-such-resources");
    UiTools::SetUI();
    EXPECT_EQ(UiTools::uiRoot(), root->GetComponent<Canvas>()); // nothing set
    EXPECT_EQ(logs.Texts(LogType::Error), std::vector<std::string>{"UiTools.SetUI: no built-in template UI/UI Root"});
}

TEST_F(ScreenTest, AddButtonAndEmptyGraphic) {
    Canvas* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    // The callback holds clicks by reference, so the button must not be clicked once this test's
    // scope has ended.
    SceneObject* b = UiTools::AddButton(canvas->gameObject(), nullptr, [&] { ++clicks; });
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(b->transform()->parent(), canvas->transform());
    // An assert and not an expect, because the button is dereferenced below.
    ASSERT_NE(b->GetComponent<Button>(), nullptr);
    EXPECT_NE(b->GetComponent<Image>(), nullptr);
    // Invoked directly, so this proves the callback is connected without going through pointer
    // input.
    b->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(clicks, 1);

    SceneObject* e = SceneObject::Create("Catcher");
    e->SetParent(canvas->gameObject(), false);
    // The rect needs an area to be hit; 100 x 100 covers the point (960, 540) tested below.
    e->AddComponent<RectTransform>()->SetSizeDelta(Vector2(100, 100));
    auto* empty = e->AddComponent<EmptyForRaycast>();
    Frame();
    EXPECT_TRUE(empty->raycastTarget());
    // Rebuilt first, so the empty list is the result of a mesh build and not of one that has yet
    // to run.
    empty->RebuildIfDirty();
    EXPECT_TRUE(empty->vertices().empty()); // draws nothing
    MakeEventSystem();
    Frame();
    // The hit depends on the rect and the raycast target flag, not on vertices, so an element that
    // draws nothing still catches the pointer.
    EXPECT_EQ(TopHit(Vector2(960, 540)), "Catcher");

    touchtest::ToolkitScript script;
    // Calling the type from a script creates a scene object named after the type and returns the
    // component on it.
    EXPECT_TRUE(script.Run(R"(
        local e = EmptyForRaycast()
        assert(e.gameObject.name == "EmptyForRaycast")
    )"));
}

} // namespace
