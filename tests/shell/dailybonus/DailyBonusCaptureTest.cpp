// What the compositor draws of the box phase once the box has opened, on the 1920 x 1080 screen: the gift
// picture best-fitted into the landscape gift box (450 x 300), its aspect kept, centred on the gift root.
#include <chrono>

#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Compositor.h"
#include "engine/runtime/WallClock.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/panels/DailyBonusC.h"
#include "shell/panels/DailyBonusMainScript.h"
#include "shell/panels/DailyBonusManager.h"
#include "tests/shell/panels/PanelTestSupport.h"

namespace {

using namespace panel_test;
using namespace std::chrono;
using TAVRO::MODULE::DailyBonus::C;
using TAVRO::MODULE::DailyBonus::DailyBonusMainScript;
using TAVRO::MODULE::DailyBonus::DailyBonusManager;

struct Rgb {
    int r, g, b;
};

class DailyBonusCapture : public PanelFixture {
protected:
    DailyBonusCapture() {
        WallClock::Of().SetZone(hours(0), "UTC");
        WallClock::Of().Set(time_point_cast<milliseconds>(sys_days{year{2026} / 3 / 7} + hours(12)));
        PlayerPrefs::SetInt(C::BONUS_KEY, 4);
        PlayerPrefs::SetString(C::BONUS_CLAIM_DATE, "2026-3-6");
        SceneObject* o = SceneObject::Create("Camera");
        camera = o->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(1, 1, 1, 1);
    }
    // Relative to the gift root's centre: the screen's centre raised by 40.
    static Rgb At(int x, int y) {
        Color32 c = Compositor::screenFrame().Get(960 + x, 580 + y);
        return Rgb{c.r, c.g, c.b};
    }
    static bool IsGift(Rgb c) { return std::abs(c.r - 0) <= 3 && std::abs(c.g - 160) <= 3 && std::abs(c.b - 255) <= 3; }

    Camera* camera = nullptr;
};

TEST_F(DailyBonusCapture, OpenedBoxShowsItsGiftFittedIntoTheGiftBoxWithItsAspectKept) {
    auto wide = Resources::Load<Texture2D>("DailyBonus/box_gift1"); // 96 x 48, sky blue
    ASSERT_NE(wide, nullptr);
    DailyBonusMainScript* panel =
        DailyBonusManager::Show({}, {wide}, std::vector<int>{10}, "Default", nullptr, nullptr, true, nullptr, camera);
    ASSERT_NE(panel, nullptr);
    Frames(150);
    Tap(panel->boxAnim.Get());
    Frames(240);

    // 2:1 into 450 x 300: the width fills the box.
    EXPECT_EQ(panel->giftItem->rectTransform()->sizeDelta(), Vector2(450, 225));
    Compositor::RenderScreen();
    // The picture breathes between 0.93 and 1 of that size: inside 0.9 of it, outside 1.05.
    EXPECT_TRUE(IsGift(At(0, 0))) << "the centre";
    for (auto [x, y] : {std::pair{-202, 0}, std::pair{202, 0}, std::pair{0, -100}, std::pair{0, 100}}) {
        EXPECT_TRUE(IsGift(At(x, y))) << "inside at " << x << ", " << y;
    }
    for (auto [x, y] : {std::pair{-237, 0}, std::pair{237, 0}, std::pair{0, -119}, std::pair{0, 119}}) {
        EXPECT_FALSE(IsGift(At(x, y))) << "outside at " << x << ", " << y;
    }
    // The box itself has flown away below the screen.
    EXPECT_FLOAT_EQ(panel->boxAnim->rectTransform()->anchoredPosition().y, -2000.0f);
}

} // namespace
