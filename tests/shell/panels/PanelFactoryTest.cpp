// The panel factories: which template each opens, where it puts it, what origin it keeps, whether it opens.
#include <functional>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/runtime/Screen.h"
#include "shell/panels/BasePanel.h"
#include "shell/panels/ClaimCoinManager.h"
#include "shell/panels/ClaimCoinScript.h"
#include "shell/panels/LoadFromAlbumManager.h"
#include "shell/panels/LoadFromAlbumScript.h"
#include "shell/panels/ParentControlManager.h"
#include "shell/panels/ParentControlScript.h"
#include "shell/panels/ShowNotifyManager.h"
#include "shell/panels/ShowNotifyScript.h"
#include "shell/panels/ViewScreenPhotoManager.h"
#include "shell/panels/ViewScreenPhotoScript.h"
#include "tests/shell/panels/PanelTestSupport.h"

namespace {

using namespace panel_test;

using Factory = std::function<BasePanel*(bool isLandscape, Canvas* canvas, Transform* origin)>;

// Gives the claim-coin Show the common Factory shape so one table can drive all the factories. Its
// delegate and the other pointer argument stay null, and 50 is a fixed amount that the table's
// checks never read.
BasePanel* ClaimCoin(bool landscape, Canvas* c, Transform* o) {
    return ClaimCoinManager::Show(landscape, nullptr, 50, nullptr, c, o);
}
BasePanel* ParentControl(bool landscape, Canvas* c, Transform* o) { return ParentControlManager::Show(landscape, nullptr, c, o); }
// Drops the flag because this Show takes no orientation. Its rows differ only by screen size in
// what they expect.
BasePanel* ShowNotify(bool, Canvas* c, Transform* o) { return ShowNotifyManager::Show(nullptr, nullptr, nullptr, nullptr, c, o); }
BasePanel* ViewScreenPhoto(bool, Canvas* c, Transform* o) {
    return ViewScreenPhotoManager::Show(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, c, o);
}
BasePanel* LoadFromAlbum(bool, Canvas* c, Transform* o) { return LoadFromAlbumManager::Show(nullptr, nullptr, nullptr, c, o); }

// One row of the table. The flag and the screen size disagree in the rows whose factory takes the
// flag, so the template that comes up shows which of the two decided.
struct FactoryCase {
    const char* name;
    Factory factory;
    bool landscapeArgument; // the factory's own argument (ignored by those that read the screen)
    int screenWidth, screenHeight;
    const char* templateName;
    // Local y at which the panel rests under the canvas when no origin moves it; x and z are
    // expected to be 0.
    float localY;
    // Whether Show itself starts the opening. When false, the panel stands at full size at once
    // and is not moved to the origin.
    bool opens;
};

class PanelFactoryTable : public PanelFixture, public ::testing::WithParamInterface<FactoryCase> {};

TEST_P(PanelFactoryTable, OpensItsTemplateUnderTheCanvasAtItsPlace) {
    const FactoryCase& c = GetParam();
    // Must come before the factory call, since some factories pick their template from the screen
    // size during Show.
    Screen::SetResolution(c.screenWidth, c.screenHeight);
    SceneObject* originObject = SceneObject::Create("Origin");
    originObject->SetParent(canvas->gameObject(), false);
    Transform* origin = originObject->AddComponent<RectTransform>();

    BasePanel* panel = c.factory(c.landscapeArgument, canvas, origin);
    ASSERT_NE(panel, nullptr) << log.Errors().size();
    // The panel is an instance of the template, so its name carries the clone suffix: "ClaimCoinL"
    // gives "ClaimCoinL(Clone)".
    EXPECT_EQ(panel->gameObject()->name, std::string(c.templateName) + "(Clone)");
    EXPECT_EQ(panel->transform()->parent(), canvas->transform());
    EXPECT_EQ(panel->transform()->localScale(), Vector3(1, 1, 1));
    // The origin is kept even by a factory that does not open the panel and so leaves it at its
    // own place.
    EXPECT_EQ(panel->mOrigin.Get(), origin);
    // No frame has run since Show, so these checks see the state that Show itself left behind.
    if (c.opens) {
        // The opening started in the same frame: mask on, body at 0, the panel moved to the origin.
        EXPECT_TRUE(panel->maskLayer->gameObject()->activeSelf());
        EXPECT_EQ(panel->container->localScale(), Vector3(0, 0, 0));
        EXPECT_EQ(panel->mRectTransform()->position(), origin->position());
    } else {
        EXPECT_FALSE(panel->maskLayer->gameObject()->activeSelf()); // as authored
        EXPECT_EQ(panel->container->localScale(), Vector3(1, 1, 1));
        EXPECT_EQ(panel->transform()->localPosition(), Vector3(0, c.localY, 0));
    }
    // Sixty steps of 1/60 s make one second, which outlasts the opening. Both kinds of row must
    // then look alike: body at full scale and mask off.
    Frames(60);
    EXPECT_EQ(panel->container->localScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(panel->maskLayer->gameObject()->activeSelf());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// Runs the same rows with a null origin. After the opening the panel must stand at the row's own
// place, for example (0, 20, 0) for the claim-coin rows.
TEST_P(PanelFactoryTable, WithoutOriginStaysAtTheFactorysPlace) {
    const FactoryCase& c = GetParam();
    Screen::SetResolution(c.screenWidth, c.screenHeight);
    BasePanel* panel = c.factory(c.landscapeArgument, canvas, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->mOrigin.Get(), nullptr);
    Frames(60);
    EXPECT_EQ(panel->transform()->localPosition(), Vector3(0, c.localY, 0));
}

// The claim-coin and parental rows pair a landscape flag with a 1080x1920 screen and the reverse,
// so the flag must win. The 1000x1000 row expects the P template, so a screen counts as wide only
// when its width exceeds its height. Both album rows expect P, whatever the screen. The last
// argument turns each row's name into the test's suffix, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Factories, PanelFactoryTable,
    ::testing::Values(FactoryCase{"ClaimCoinLandscape", ClaimCoin, true, 1080, 1920, "ClaimCoinL", 20, true},
                      FactoryCase{"ClaimCoinPortrait", ClaimCoin, false, 1920, 1080, "ClaimCoinP", 20, true},
                      FactoryCase{"ParentControlLandscape", ParentControl, true, 1080, 1920, "ParentControlL", 0, true},
                      FactoryCase{"ParentControlPortrait", ParentControl, false, 1920, 1080, "ParentControlP", 0, true},
                      FactoryCase{"ShowNotifyWide", ShowNotify, false, 1920, 1080, "ShowNotifyL", 0, true},
                      FactoryCase{"ShowNotifyTall", ShowNotify, true, 1080, 1920, "ShowNotifyP", 0, true},
                      FactoryCase{"ShowNotifySquare", ShowNotify, true, 1000, 1000, "ShowNotifyP", 0, true},
                      FactoryCase{"ViewScreenPhotoWide", ViewScreenPhoto, false, 1920, 1080, "ViewScreenPhotoL", 0, true},
                      FactoryCase{"ViewScreenPhotoTall", ViewScreenPhoto, true, 1080, 1920, "ViewScreenPhotoP", 0, true},
                      FactoryCase{"LoadFromAlbumWide", LoadFromAlbum, true, 1920, 1080, "LoadFromAlbumP", 20, false},
                      FactoryCase{"LoadFromAlbumTall", LoadFromAlbum, false, 1080, 1920, "LoadFromAlbumP", 20, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Two canvases exist here. A null canvas argument falls back to the fixture's own, while an
// explicit one is used even though it was created later.
TEST_F(PanelFixture, WithoutACanvasThePanelGoesUnderTheFirstCanvasFound) {
    Canvas* other = MakeCanvas("Other");
    ClaimCoinScript* panel = ClaimCoinManager::Show(true, nullptr, 5, nullptr, nullptr, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->transform()->parent(), canvas->transform());
    ClaimCoinScript* given = ClaimCoinManager::Show(true, nullptr, 5, nullptr, other, nullptr);
    EXPECT_EQ(given->transform()->parent(), other->transform());
}

// Each factory must return null and log one error rather than build half a panel.
TEST_F(PanelFixture, AMissingTemplateIsLoggedAndAnsweredWithNone) {
    Resources::SetRoot(SampleResources() / "UI"); // holds no panel template
    EXPECT_EQ(ClaimCoinManager::Show(true, nullptr, 5, nullptr, canvas, nullptr), nullptr);
    EXPECT_EQ(ParentControlManager::Show(false, nullptr, canvas, nullptr), nullptr);
    EXPECT_EQ(ShowNotifyManager::Show(nullptr, nullptr, nullptr, nullptr, canvas, nullptr), nullptr);
    EXPECT_EQ(ViewScreenPhotoManager::Show(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, canvas, nullptr), nullptr);
    EXPECT_EQ(LoadFromAlbumManager::Show(nullptr, nullptr, nullptr, canvas, nullptr), nullptr);
    // The whole list is compared, so order and count matter as well as text. The flags give
    // ClaimCoinL and ParentControlP. This test sets no resolution, so the L names of the notice
    // and photo panels depend on the current screen being wider than tall.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "Panel template not found: ClaimCoinL", "Panel template not found: ParentControlP",
                                "Panel template not found: ShowNotifyL", "Panel template not found: ViewScreenPhotoL",
                                "Panel template not found: LoadFromAlbumP"}));
    // Runs the frame loop before counting, so an object that a failed Show left under the canvas
    // would be found here as a child.
    Frames(2);
    EXPECT_EQ(canvas->transform()->childCount(), 0);
}

} // namespace
