// The shop floor's controller: the anchor node maps, the decoration tool loaded under the game UI's centre, and
// presses on the empty floor with and without the tool.
#include <string>

#include "tests/boutique/decoration/ShopFloorFixture.h"

namespace {

using namespace shopfloortest;
using Node = P001Scene::EUINodeInnerNodeType;
using Root = P001Scene::EUINodeType;

// Each test wakes a whole floor through MakeScene and then reads the controller's public maps and
// references. A press goes in by one of two ways: handed straight to the scroll view's
// OnPointerDown, or simulated as a finger by Drag, which goes through the camera and runs frames.
// The fixture captures the log, so a misnamed node or a failed load is checked as an error text.
class P001SceneTest : public ShopFloorFixture {};

TEST_F(P001SceneTest, AMisnamedAnchorNodeIsLoggedOnceAndStillEnteredAtItsPlace) {
    std::vector<std::string> names = NodeNames();
    // Index 2 is the place of Screen_Top, and the node is still found under that key below, so the
    // map goes by child order and not by name. The added child lands at index 9, where
    // InnerNodeName gives "9", which differs from "Extra" and causes the second error.
    names[2] = "Screen_Up";
    names.push_back("Extra");
    MakeScene(true, names);
    EXPECT_EQ(log.Errors(), std::vector<std::string>(2, "Anchor UI节点的排列顺序和脚本预设的不一致"))
        << "the third child and the tenth, which has no member name";
    const P001Scene::NodeMap* anchors = scene->UINodeDic.Get(Root::AnchorUI);
    ASSERT_NE(anchors, nullptr);
    EXPECT_EQ(anchors->Count(), 10u);
    EXPECT_EQ(anchors->Get(Node::Screen_Top)->Get()->gameObject()->name, "Screen_Up");
    EXPECT_EQ(anchors->Get(static_cast<Node>(9))->Get()->gameObject()->name, "Extra");
    EXPECT_EQ(scene->UINodeDic.Get(Root::GameUI)->Count(), 9u);
    EXPECT_EQ(P001Scene::InnerNodeName(9), "9");
}

TEST_F(P001SceneTest, TheToolArrivesHiddenUnderTheCentreNodeAndAFloorPressDeselects) {
    MakeScene();
    DecorationTool* tool = Tool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->transform()->parent(), scene->UINodeDic.Get(Root::GameUI)->Get(Node::Screen_Center)->Get());
    EXPECT_EQ(tool->CanvasGroup->alpha(), 0.0f);
    EXPECT_EQ(scroll->FollowScrollViewObjects.Get(), scene->FollowScrollViewObjects.Get());

    MovableDecoration* d = PlaceSaved(Vector3(0, 0, 0));
    tool->SetDecorationTool(d, {}, {}, {});
    PointerEventData press(nullptr);
    scroll->OnPointerDown(press);
    EXPECT_EQ(tool->Target.Get(), nullptr);
    EXPECT_EQ(tool->CanvasGroup->alpha(), 0.0f);

    // The follower keeps to the content.
    content->SetAnchoredPosition(Vector2(-100, 0));
    // The follower catches up during a frame, so the positions are compared only after one has
    // run.
    Frame();
    EXPECT_EQ(scene->FollowScrollViewObjects->position(), content->position());
}

TEST_F(P001SceneTest, WithoutTheToolFloorPressesAndDecorationsSelectNothing) {
    MakeScene(false);
    EXPECT_EQ(Tool(), nullptr);
    EXPECT_TRUE(log.HasError("Load Contents/P001Main/Prefabs/DecorationTool.prefab failed\r\n"));
    PointerEventData press(nullptr);
    scroll->OnPointerDown(press); // nothing to reset

    MovableDecoration* saved = PlaceSaved(Vector3(0, 0, 0));
    saved->Unlock();
    Frame();
    // The finger lands at x 0.5, inside the picture's span of -1 to 1, and then travels 2 units to
    // the right.
    Drag(Vector3(0.5f, 0, 0), {Vector3(1.5f, 0, 0), Vector3(2.5f, 0, 0)});
    EXPECT_EQ(saved->transform()->localPosition().x, 0.0f) << "a decoration takes no touches without the tool";

    MovableDecoration* fresh = MakeDecoration(Vector3(-4, 0, 0));
    fresh->CreateData(2, DECO_KEY, PICTURES);
    EXPECT_TRUE(fresh->IsCreated);
    EXPECT_TRUE(fresh->CanBeOperated);
}

} // namespace
