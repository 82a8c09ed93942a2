// The picture interstitial on the sample's templates: taps, reports, the stop it announces once, the button
// face by language, the slides, and the reports reaching the tracking server signed.
#include <string>

#include "engine/storage/Md5.h"
#include "shell/promotion/InterstitialPicPanel.h"
#include "tests/shell/promotion/PromoteUIManagerTestSupport.h"

namespace interstitial_test {
namespace {

using MoreGame::InterstitialPicPanel;

// Shows an interstitial from a held picture on simulated time, presses its controls and checks the
// queued reports, the store links passed to the host and the number of announced stops. Open
// prepares all of this, so each test starts with a panel that is only beginning to slide in. Tests
// that press something first let 0.3 seconds pass, since touches are blocked during the slide. A
// tap or a close announces the stop at once, and the screen is destroyed after it has slid out.
// The last test lets the queued reports travel to the local server.
class InterstitialPicPanelTest : public InterstitialFixture {
protected:
    // The picture has to be held before ShowInterstitial is called, as that is what the screen
    // shows. Returns null when no screen came up, so callers check the result before using it.
    InterstitialPicPanel* Open() {
        Start();
        Hold(Picture("com.partner.game"));
        EXPECT_TRUE(PromoteUIManager::ShowInterstitial());
        engine::SceneObject* screen = PromoteUIManager::instertitialObject();
        return screen ? screen->GetComponent<InterstitialPicPanel>() : nullptr;
    }
};

struct TapCase {
    std::string name;
    // A function rather than a pointer, because the cases are listed before any panel exists; it
    // is called with the panel the test has opened.
    std::function<engine::Component*(InterstitialPicPanel&)> target;
    std::size_t clickReports;
    std::size_t storeOpens;
};

class InterstitialPicPanelTap : public InterstitialPicPanelTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(InterstitialPicPanelTap, ReportsOpensAndClosesAnnouncingTheStopOnce) {
    const TapCase& c = GetParam();
    InterstitialPicPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    Steps(0.3f); // slid in
    PressAndRelease(c.target(*panel));
    // The report is checked right after the press, while it is still in the queue and the screen
    // hasn't slid out.
    EXPECT_EQ(QueuedReports("\"actionType\":\"click\""), c.clickReports);
    std::vector<std::string> opens = HostCalls(ZNUtils::ACTION_VOID_OPENURL);
    EXPECT_EQ(opens.size(), c.storeOpens);
    if (c.storeOpens) {
        EXPECT_EQ(opens[0], STORE_LINK) << "outside the app: no \"|||1\"";
        EXPECT_TRUE(log.HasLine(std::string("OpenURL:<color=blue>") + STORE_LINK + "</color>"));
    }
    // Counted once here, before the slide out, and again after the screen is gone, so neither a
    // late nor a doubled announcement gets through.
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    Steps(0.3f);
    EXPECT_EQ(PromoteUIManager::instertitialObject(), nullptr) << "slid out and destroyed";
    EXPECT_EQ(stops, 1);
}

// Install button and picture act alike, with one report and one store link; the close button gives
// neither but announces the stop as they do. The last argument names each test after its case, so
// the names must differ and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterstitialPicPanelTap,
    ::testing::Values(TapCase{"Install", [](InterstitialPicPanel& p) -> engine::Component* { return p.download.Get(); }, 1, 1},
                      TapCase{"Picture", [](InterstitialPicPanel& p) -> engine::Component* { return p.image.Get(); }, 1, 1},
                      TapCase{"Close", [](InterstitialPicPanel& p) -> engine::Component* { return p.close.Get(); }, 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(InterstitialPicPanelTest, ShowIsQueuedAtOnceAndTheScreenSlidesInFromBelow) {
    InterstitialPicPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(QueuedReports("\"actionType\":\"show\""), 1u) << "before the slide ends";
    EXPECT_EQ(QueuedReports("\"pictureId\":\"" + server->Url("/p/com.partner.game.png") + "\""), 1u);
    EXPECT_EQ(panel->container->anchoredPosition().y, InterstitialPicPanel::HIDDEN_Y);
    EXPECT_TRUE(panel->mask->gameObject()->activeSelf()) << "touches blocked while it slides";
    // A third of the time the test allows for the slide, so the position has to lie strictly
    // between hidden and 0.
    Steps(0.1f);
    float halfway = panel->container->anchoredPosition().y;
    EXPECT_GT(halfway, InterstitialPicPanel::HIDDEN_Y);
    EXPECT_LT(halfway, 0.0f);
    Steps(0.2f);
    // Compared exactly: the slide must end on 0 itself, not merely near it.
    EXPECT_EQ(panel->container->anchoredPosition().y, 0.0f);
    EXPECT_FALSE(panel->mask->gameObject()->activeSelf());
    EXPECT_EQ(stops, 0);
}

TEST_F(InterstitialPicPanelTest, SecondCloseWhileSlidingOutDoesNothing) {
    InterstitialPicPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    Steps(0.3f);
    panel->Close();
    // Short enough that the screen is still sliding out, so the second close and the press reach a
    // panel that exists but is already closing.
    Steps(0.05f);
    panel->Close();
    PressAndRelease(panel->download.Get());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(QueuedReports("\"actionType\":\"click\""), 0u);
    EXPECT_TRUE(HostCalls(ZNUtils::ACTION_VOID_OPENURL).empty());
    Steps(0.3f);
    EXPECT_EQ(PromoteUIManager::instertitialObject(), nullptr);
}

TEST_F(InterstitialPicPanelTest, InstallButtonShowsTheFaceOfTheLanguage) {
    for (const char* lang : {"chinese", "english"}) {
        SCOPED_TRACE(lang);
        // Set before Open, so the panel is built with the language under test.
        language = lang;
        InterstitialPicPanel* panel = Open();
        ASSERT_NE(panel, nullptr);
        const bool chinese = std::string(lang) == "chinese";
        // Exactly one of the two faces is active, so both are checked in each language.
        EXPECT_EQ(panel->button_zh->gameObject()->activeSelf(), chinese);
        EXPECT_EQ(panel->button_en->gameObject()->activeSelf(), !chinese);
    }
}

TEST_F(InterstitialPicPanelTest, ReportsReachTheTrackingServerSigned) {
    InterstitialPicPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    Steps(0.3f);
    PressAndRelease(panel->download.Get());
    // Sending runs beside the frames, so the test steps until both reports have arrived or the
    // limit is reached.
    ASSERT_TRUE(StepUntilRequests(REPORT_PATH, 2, 15));
    std::vector<testserver::RecordedRequest> posts = server->RequestsTo(REPORT_PATH);
    // More than two would mean a repeated report; fewer would make the indexing below invalid.
    ASSERT_EQ(posts.size(), 2u);
    const char* actions[] = {"\"actionType\":\"show\"", "\"actionType\":\"click\""};
    // The server must receive the reports in the order in which they were queued, show before
    // click.
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(posts[i].body.find(actions[i]), std::string::npos) << posts[i].body;
        EXPECT_NE(posts[i].body.find("\"promoteAppId\":\"com.partner.game\""), std::string::npos);
        EXPECT_NE(posts[i].body.find("\"adSource\":\"inner\",\"adShowType\":\"inter\""), std::string::npos);
        // The signature is the MD5 of the exact body text followed by the app id, so it is worked
        // out from the body as received; even a change in spacing would alter it.
        EXPECT_EQ(posts[i].Header("sign"), engine::Md5::Hex(posts[i].body + APP_ID, false));
    }
}

} // namespace
} // namespace interstitial_test
