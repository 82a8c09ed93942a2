// The big more-games button and the ad arbitration on "GOOGLE_PLAY": a button on screen is hidden while the
// native banner shows and comes back when it hides; one off screen is not counted.
#include <string>

#include "core/bridge/ZNUtils.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "shell/promotion/EmbededMoreGameScript.h"
#include "shell/promotion/MoreGameBigButton.h"
#include "shell/promotion/PromoteUIManager.h"
#include "tests/shell/promotion/MoreGameTestSupport.h"

namespace {

using namespace moregame_test;

// Checks how the big more-games button shares the screen with the native banner and which events
// and picture it brings up. The constructor sets up a main camera matched to the canvas, so a
// button's place on the canvas decides whether it counts as visible. Tests place buttons, raise
// the bridge's banner events and read the active flags and the manager's counts.
class MoreGameBigButtonTest : public MoreGameFixture {
protected:
    MoreGameBigButtonTest() {
        // A camera whose view is the 1920 x 1080 overlay canvas, one world unit per pixel.
        SceneObject* o = SceneObject::Create("Main Camera");
        o->tag = Camera::MAIN_CAMERA_TAG;
        o->transform()->SetPosition(Vector3(960, 540, -10));
        auto* camera = o->AddComponent<Camera>();
        camera->orthographic = true;
        // Orthographic size is half the view's height, so 540 around y = 540 covers 0 to 1080; at
        // 16:9 the width covers 0 to 1920.
        camera->orthographicSize = 540;
    }
    MoreGameBigButton* Place(const std::string& name, Vector2 centre) {
        SceneObject* o = SceneObject::Create(name);
        o->SetParent(canvas->gameObject(), false);
        auto* rect = o->AddComponent<RectTransform>();
        rect->SetSizeDelta({300, 200});
        rect->SetAnchoredPosition(centre);
        // The button component goes on last, so it finds its parent, size and position already set
        // when it starts.
        return o->AddComponent<MoreGameBigButton>();
    }
};

TEST_F(MoreGameBigButtonTest, HiddenWhileTheBannerShowsAndBackWhenItHides) {
    Screen::SetResolution(1920, 1080);
    PromoteUIManager::InitCallback();
    Frames(1);
    MoreGameBigButton* shown = Place("OnScreen", {0, 0});
    // With a centred anchor and a width of 300, the left edge lies at 960 + 1500 - 150 = 2310,
    // past the right edge at 1920.
    MoreGameBigButton* away = Place("OffScreen", {1500, 0});
    EXPECT_EQ(MoreGame::EmbededMoreGameScript::GetAllVisibleBigMoreGame(), std::vector<MoreGameBigButton*>{shown});
    EXPECT_TRUE(PromoteUIManager::isMoreGameShow());
    EXPECT_EQ(PromoteUIManager::showCount(), 1);

    ZNUtils::OnBannerShow().Invoke();
    EXPECT_EQ(PromoteUIManager::showCount(), 2);
    EXPECT_FALSE(shown->gameObject()->activeSelf());
    EXPECT_TRUE(away->gameObject()->activeSelf());

    ZNUtils::OnBannerHide().Invoke();
    EXPECT_TRUE(shown->gameObject()->activeSelf());
    EXPECT_TRUE(away->gameObject()->activeSelf());
    // Zero means the hidden button was taken off the closed list once it was restored.
    EXPECT_EQ(PromoteUIManager::closedCount(), 0u);

    Object::DestroyImmediate(shown->gameObject());
    Frames(1);
    EXPECT_TRUE(MoreGame::EmbededMoreGameScript::GetAllVisibleBigMoreGame().empty());
}

TEST_F(MoreGameBigButtonTest, RaisesTheMoreGamesShowAndHideEventsAndShowsThePictureOfTheLanguage) {
    int shows = 0, hides = 0;
    ZNUtils::OnMoreGameShow().Add([&] { ++shows; });
    ZNUtils::OnMoreGameHide().Add([&] { ++hides; });
    MoreGameBigButton* button = Place("Big", {0, 0});
    for (const char* name : {"zh", "en"}) {
        SceneObject* picture = SceneObject::Create(name);
        picture->SetParent(button->gameObject(), false);
        picture->AddComponent<RectTransform>();
        (std::string(name) == "zh" ? button->zh : button->en) = Ref<RawImage>(picture->AddComponent<RawImage>());
    }
    // The show event has come before any frame ran, whereas the picture is checked only after one.
    EXPECT_EQ(shows, 1);
    Frames(1);
    EXPECT_FALSE(button->zh->gameObject()->activeSelf());
    EXPECT_TRUE(button->en->gameObject()->activeSelf());
    // Destroy is deferred, so the hide event is counted after the next frame.
    Object::Destroy(button->gameObject());
    Frames(1);
    EXPECT_EQ(hides, 1);
}

} // namespace
