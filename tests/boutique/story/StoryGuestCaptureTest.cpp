// What the compositor draws of the story guest once it has slid in: its body, the dress moved by its trim
// offset, and the dialog bubble shown.
#include "engine/math/Color32.h"
#include "engine/render/Compositor.h"
#include "tests/boutique/story/StoryGuestFixture.h"

namespace {

using namespace storytest;

constexpr Color32 GREY{128, 128, 128, 255};
constexpr Color32 BLUE{0, 0, 255, 255};
constexpr Color32 WHITE{255, 255, 255, 255};
constexpr Color32 BLACK{0, 0, 0, 255};

class StoryGuestCaptureTest : public StoryGuestFixture {
protected:
    Color32 PixelAt(Vector3 world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return Compositor::screenFrame().Get(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    static Color32 PixelOnScreen(int x, int y) { return Compositor::screenFrame().Get(x, y); }
};

TEST_F(StoryGuestCaptureTest, SlidInTheGuestShowsItsDialogAndItsDressAtTheTrimOffset) {
    Screen::SetResolution(384, 216); // wide: the guest at scale 0.8; 21.6 pixels per world unit
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 0, 1);
    RegisterNamed("Outfit/body", GREY, 16, 32); // 2 x 4 units
    RegisterDress("dress_a", 50, -20, BLUE, 100, 100); // 1 x 1 unit at 100 pixels per unit
    MakeScene();
    BuildGuest();
    guest->SlideEndLocalPoses = {Vector3(0, 0, 0), Vector3(0, 0, 0)};
    bubble->rectTransform()->SetAnchoredPosition(Vector2(120, 70));
    bubble->rectTransform()->SetSizeDelta(Vector2(100, 50));
    guest->gameObject()->SetActive(true);
    guest->SetSkinPath("Outfit/body.png");
    guest->StoryGuestStatusValue = Status::WaitSet;
    guest->SetSpritesPath("P001:Dress:003#Outfit/dress_a.json");
    Frame(3);
    ASSERT_EQ(guest->StoryGuestStatus(), Status::SlideIn);
    Seconds(1.6f);
    ASSERT_EQ(guest->StoryGuestStatus(), Status::WaitOperate);
    Compositor::RenderScreen();

    // Body: x -0.8 to 0.8, y -1.6 to 1.6. Dress: local (0, 1) + (0.5, -0.2), 1 unit wide, at scale 0.8, so
    // x 0 to 0.8 and y 0.24 to 1.04 in the world.
    EXPECT_EQ(PixelAt(Vector3(0.6f, 0.64f, 0)), BLUE) << "the dress sits 0.5 right of its place";
    EXPECT_EQ(PixelAt(Vector3(-0.3f, 0.64f, 0)), GREY) << "and no longer where it was woken";
    EXPECT_EQ(PixelAt(Vector3(0.4f, 0.1f, 0)), GREY) << "and 0.2 below";
    EXPECT_EQ(PixelAt(Vector3(0, -1.2f, 0)), GREY);
    EXPECT_EQ(PixelAt(Vector3(1.2f, 0, 0)), BLACK);
    // The bubble: 100 x 50 pixels around (312, 178).
    EXPECT_EQ(PixelOnScreen(312, 178), WHITE) << "the dialog has faded in";
    EXPECT_EQ(PixelOnScreen(312, 140), BLACK);
}

} // namespace
