// The native-ad overlay against a local server for its pictures and the partner list: the ad's parts, reports
// and daily counter, the install taps, "more", the random partner game, the list sync, the overlay's life, and
// the host's broadcast reaching it by name.
#include <chrono>
#include <string>
#include <vector>

#include "core/bridge/ZNUtils.h"
#include "engine/math/Random.h"
#include "engine/runtime/WallClock.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "shell/promotion/NativeAdUI.h"
#include "tests/shell/promotion/PromotionGameTestSupport.h"

namespace {

using namespace promotion_list_test;
using namespace std::chrono;

// Runs the native-ad overlay against a local server and a clock set by hand. An ad arrives as one
// text of fields, directly or through the host's callback; the overlay fills its parts, reports to
// the host through numbered void calls, adds to a counter kept per day and loads the picture
// later. Other tests follow the partner list, from the scrolling and the random pick to the rows
// built by the sync. MakeOverlay comes first wherever parts are read, and anything fetched needs
// stepped time before it is checked.
class NativeAdTest : public PromotionListTest {
protected:
    NativeAdTest() {
        WallClock::Of().SetZone(hours(8), "China Standard Time");
        // 02:00 UTC is 10:00 in the zone eight hours ahead, so the date is 1 March either way and
        // the day's key is predictable.
        WallClock::Of().Set(WallClock::TimePoint(sys_days{year{2026} / 3 / 1} + hours(2)));
        server.AddRoute("/ad/pic.png", testserver::TestReply::Text(200, Png(120), "image/png"));
    }
    NativeAdUI* MakeOverlay() {
        NativeAdUI* overlay = NativeAdUI::Create();
        EXPECT_NE(overlay, nullptr);
        return overlay;
    }
    // Builds the five fields split by '#': id, a filler these tests do not check, description,
    // picture address and title. Ad("ad7") begins with "ad7#x#Desc#".
    std::string Ad(const std::string& id) const {
        return id + "#x#Desc#" + server.Url("/ad/pic.png") + "#Title";
    }
    // A missing part counts as not shown instead of crashing the test.
    static bool Shown(Component* part) { return part && part->gameObject()->activeSelf(); }
};

TEST_F(NativeAdTest, AwakingHidesTheHostAdsAndTheAdPart) {
    NativeAdUI* overlay = MakeOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->transform()->parent(), canvas->transform()) << "under the first root canvas";
    EXPECT_EQ(NativeAdUI::Instance(), overlay);
    EXPECT_EQ(VoidCalls(13).size(), 1u);
    EXPECT_FALSE(overlay->_bottom->gameObject()->activeSelf());
    EXPECT_TRUE(Shown(overlay->_btnMore.Get()));
    EXPECT_FALSE(Shown(overlay->_btnNavigateToRandomGame.Get()));
    // Shown cannot tell a missing part from a hidden one, so the references are checked for null
    // separately.
    for (Component* part : std::vector<Component*>{overlay->_templateListItem.Get(), overlay->_btnClose.Get(),
                                                   overlay->_textTitle.Get(), overlay->_btnInstall.Get(),
                                                   overlay->_btnLargeInstall.Get(), overlay->_textInstallButton.Get(),
                                                   overlay->_rawImage.Get(), overlay->_textDesc.Get()})
        EXPECT_NE(part, nullptr);
    EXPECT_NE(overlay->_listRoot.Get(), nullptr);
}

TEST_F(NativeAdTest, AnAdShowsItsPartsLoadsItsPictureReportsAndCounts) {
    NativeAdUI* overlay = MakeOverlay();
    EXPECT_EQ(NativeAdUI::TodayKey(), "OppoNativeAdDailyDisplayCount2026-03-01");
    EXPECT_EQ(NativeAdUI::GetOppoNativeAdDailyDisplayCount(), 0);
    overlay->ShowNativeAd(Ad("ad7"));
    EXPECT_TRUE(overlay->_bottom->gameObject()->activeSelf());
    EXPECT_EQ(overlay->_textTitle->text(), "Title");
    EXPECT_EQ(overlay->_textDesc->text(), "Desc");
    EXPECT_EQ(overlay->_textInstallButton->text(), "查看广告");
    EXPECT_EQ(overlay->_nativeAdId, "ad7");
    EXPECT_EQ(VoidCalls(3007), std::vector<std::string>{"ad7"});
    // One call came when the overlay awoke and the second with the ad.
    EXPECT_EQ(VoidCalls(13).size(), 2u);
    EXPECT_EQ(NativeAdUI::GetOppoNativeAdDailyDisplayCount(), 1);
    EXPECT_TRUE(log.HasLine("获取图片 " + server.Url("/ad/pic.png")));
    // The picture arrives some frames later; the report and the count above were already made
    // without waiting for it.
    EXPECT_TRUE(StepUntil([&] { return overlay->_rawImage->texture() != nullptr; }));
    EXPECT_EQ(overlay->_rawImage->texture()->width(), 120);

    // A second ad the same day; the next day counts under its own key from 0.
    overlay->ShowNativeAd(Ad("ad8"));
    // Reads the stored value by its literal key, so the key's format is tested along with the
    // number.
    EXPECT_EQ(PlayerPrefs::GetInt("OppoNativeAdDailyDisplayCount2026-03-01"), 2);
    // Moving the clock a full day changes the date in the key, so the count starts again at 0
    // while the old day's 2 stays stored.
    WallClock::Of().Set(WallClock::TimePoint(sys_days{year{2026} / 3 / 2} + hours(2)));
    EXPECT_EQ(NativeAdUI::GetOppoNativeAdDailyDisplayCount(), 0);
    overlay->ShowNativeAd(Ad("ad9"));
    EXPECT_EQ(PlayerPrefs::GetInt("OppoNativeAdDailyDisplayCount2026-03-02"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("OppoNativeAdDailyDisplayCount2026-03-01"), 2);
}

TEST_F(NativeAdTest, APictureThatFailsStillCountsAndReports) {
    NativeAdUI* overlay = MakeOverlay();
    // No route serves this address, so the load fails; the half second gives the failure time to
    // arrive.
    overlay->ShowNativeAd("ad1#x#Desc#" + server.Url("/ad/missing.png") + "#Title");
    Seconds(0.5f);
    EXPECT_EQ(overlay->_rawImage->texture(), nullptr);
    EXPECT_EQ(VoidCalls(3007), std::vector<std::string>{"ad1"});
    EXPECT_EQ(NativeAdUI::GetOppoNativeAdDailyDisplayCount(), 1);
}

TEST_F(NativeAdTest, AnEmptyOrShortTextChangesNothing) {
    NativeAdUI* overlay = MakeOverlay();
    // The texts have no fields, four fields and one field. They share one overlay, so a change
    // made by an earlier text would also show up in the later rounds.
    for (const char* text : {"", "ad1#x#Desc#pic", "ad1"}) {
        SCOPED_TRACE(text);
        overlay->ShowNativeAd(text);
        EXPECT_FALSE(overlay->_bottom->gameObject()->activeSelf());
        EXPECT_TRUE(VoidCalls(3007).empty());
        EXPECT_EQ(NativeAdUI::GetOppoNativeAdDailyDisplayCount(), 0);
    }
    EXPECT_TRUE(log.HasError("ShowNativeAd needs 5 fields separated by '#': ad1#x#Desc#pic"));
}

TEST_F(NativeAdTest, InstallTapsReportClicksAndTheOverlayStays) {
    NativeAdUI* overlay = MakeOverlay();
    overlay->ShowNativeAd(Ad("ad5"));
    EXPECT_TRUE(StepUntil([&] { return overlay->_rawImage->texture() != nullptr; }));
    // Both install buttons lead to the same report with the id of the ad on show, hence two equal
    // entries.
    overlay->_btnInstall->onClick.Invoke();
    overlay->_btnLargeInstall->onClick.Invoke();
    Frame();
    EXPECT_EQ(VoidCalls(3004), (std::vector<std::string>{"ad5", "ad5"}));
    EXPECT_EQ(NativeAdUI::Instance(), overlay);
}

TEST_F(NativeAdTest, MoreScrollsTheListInHalfASecondAndRevealsTheRandomGame) {
    NativeAdUI* overlay = MakeOverlay();
    auto* list = overlay->_listRoot->gameObject()->GetComponent<RectTransform>();
    // Starting at 0 lets the later positions be read directly as the distance scrolled.
    list->SetAnchoredPosition(Vector2(0, 0));
    overlay->_btnMore->onClick.Invoke();
    EXPECT_FALSE(Shown(overlay->_btnMore.Get()));
    EXPECT_TRUE(Shown(overlay->_btnNavigateToRandomGame.Get()));
    Seconds(0.25f);
    // 230 units in half a second is 460 a second, so 0.25 seconds gives 115; the tolerance allows
    // for frame steps.
    EXPECT_NEAR(list->anchoredPosition().y, 115.0f, 5.0f) << "linear";
    Seconds(0.27f);
    EXPECT_FLOAT_EQ(list->anchoredPosition().x, 0.0f);
    // After 0.52 seconds unchecked travel would reach about 239, so an exact 230 shows that the
    // scroll stops at its target.
    EXPECT_FLOAT_EQ(list->anchoredPosition().y, 230.0f);
}

TEST_F(NativeAdTest, TheRandomGameIsDrawnOverTheWholeListAndNothingOpensWhenItIsEmpty) {
    NativeAdUI* overlay = MakeOverlay();
    overlay->OnClickNavigateToRandomGame(); // no manager: logged, nothing
    EXPECT_TRUE(log.Has(LogType::Warning, "no partner list manager"));
    PromotionItemManager* manager = MakeManager();
    // The manager now exists but its list is empty, a separate case from having no manager, and
    // still nothing may open.
    overlay->OnClickNavigateToRandomGame();
    EXPECT_TRUE(VoidCalls(3003).empty());
    for (const char* n : {"a", "b", "c"}) {
        auto game = std::make_shared<PromotionGameData>();
        game->GamePackageUrl = n;
        manager->AddData(game);
    }
    // The seed is set twice: the first run works out the expected names, the second lets the
    // button draw the same numbers. This holds only while each click makes exactly one Range(0, 3)
    // draw and nothing else uses the generator in between.
    Random::InitState(99);
    std::vector<std::string> expected;
    // The upper bound of an integer range is excluded, so the draws are 0, 1 or 2 and give "a",
    // "b" or "c".
    for (int i = 0; i < 30; ++i) expected.push_back(std::string(1, static_cast<char>('a' + Random::Range(0, 3))));
    Random::InitState(99);
    for (int i = 0; i < 30; ++i) overlay->_btnNavigateToRandomGame->onClick.Invoke();
    EXPECT_EQ(VoidCalls(3003), expected);
    // Makes sure the seeded sequence contains "c" at all; otherwise matching lists would say
    // nothing about the last entry.
    bool lastDrawn = false;
    for (const std::string& tag : expected) lastDrawn = lastDrawn || tag == "c";
    EXPECT_TRUE(lastDrawn) << "the last game can be drawn";
}

TEST_F(NativeAdTest, SyncBuildsRowsFromAListThatHoldsGamesWithoutARequest) {
    AnswerList({"Fish", "Bird"});
    PromotionItemManager* manager = MakeManager();
    auto game = std::make_shared<PromotionGameData>();
    game->GameName = "Held";
    manager->AddData(game);
    NativeAdUI* overlay = MakeOverlay();
    overlay->StartRoutine(overlay->SyncPromotionGames(url));
    Frame();
    // The list already holds a game, so the sync builds rows from it and never asks for Fish and
    // Bird.
    EXPECT_TRUE(server.RequestsTo(LIST_PATH).empty());
    // The template stays as child 0, so one game makes two children and its row is child 1.
    ASSERT_EQ(overlay->_listRoot->childCount(), 2);
    EXPECT_EQ(overlay->_listRoot->GetChild(1)->gameObject()->GetComponent<PromotionGameItem>()->textGameName->text(), "Held");
}

TEST_F(NativeAdTest, SyncFetchesAnEmptyListWithItsLogLines) {
    AnswerList({"Fish", "Bird"});
    SceneObject* o = SceneObject::Create("PromotionItemManager");
    // Kept inactive until its address is set, because a component on an active object could start
    // with the default address first.
    o->SetActive(false);
    o->AddComponent<PromotionItemManager>()->url = server.Url("/not-now");
    o->SetActive(true);
    NativeAdUI* overlay = MakeOverlay();
    // Fields are split by "#$#"; the middle one holds the method's name, a comma and its argument.
    ZNUtils::Native_Callback("0#$#SyncPromotionGames," + url + "#$#56");
    ASSERT_TRUE(StepUntilRequests(LIST_PATH, 1));
    // The template plus the two fetched games.
    ASSERT_EQ(overlay->_listRoot->childCount(), 3);
    std::vector<std::string> lines;
    // Only lines with these openings are kept, so other log output does not disturb the check of
    // their order.
    for (const std::string& line : Infos())
        for (const char* start : {"访问服务器", "创建连接", "服务器", "连接成功"})
            if (line.rfind(start, 0) == 0) {
                lines.push_back(line);
                break;
            }
    EXPECT_EQ(lines, (std::vector<std::string>{"访问服务器 " + url, "创建连接", "服务器正常", "连接成功"}));
    bool lengthLogged = false, textLogged = false;
    for (const std::string& line : Infos()) {
        // A line made of digits alone is taken as the logged length.
        lengthLogged = lengthLogged || (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos);
        textLogged = textLogged || line.rfind("{\"info\"", 0) == 0;
    }
    EXPECT_TRUE(lengthLogged);
    EXPECT_TRUE(textLogged);
}

TEST_F(NativeAdTest, SyncLogsAServerError) {
    server.AddRoute(LIST_PATH, testserver::TestReply::Text(404, "no", "text/plain"));
    SceneObject* o = SceneObject::Create("PromotionItemManager");
    o->AddComponent<PromotionItemManager>();
    NativeAdUI* overlay = MakeOverlay();
    overlay->StartRoutine(overlay->SyncPromotionGames(url));
    ASSERT_TRUE(StepUntilRequests(LIST_PATH, 1));
    EXPECT_TRUE(log.HasLine("服务器错误404"));
    EXPECT_FALSE(log.HasLine("服务器正常"));
    EXPECT_EQ(overlay->_listRoot->childCount(), 1) << "only the template";
}

TEST_F(NativeAdTest, TheHostReachesTheOverlayByNameAndClosingDestroysIt) {
    NativeAdUI* overlay = MakeOverlay();
    // The ad's own single '#' signs must come through the split on "#$#" intact, or the title in
    // the fifth field would be lost.
    ZNUtils::Native_Callback("0#$#ShowNativeAd," + Ad("ad3") + "#$#56");
    EXPECT_EQ(overlay->_textTitle->text(), "Title");
    EXPECT_EQ(VoidCalls(3007), std::vector<std::string>{"ad3"});
    ZNUtils::Native_Callback("0#$#DelayShow,#$#56");
    EXPECT_FALSE(Shown(overlay->_btnClose.Get()));
    // Just over two seconds, the time after which the close button appears.
    Seconds(2.05f);
    EXPECT_TRUE(Shown(overlay->_btnClose.Get()));
    // Counted before closing, so the check below measures only the call that closing adds.
    const std::size_t hides = VoidCalls(13).size();
    overlay->_btnClose->onClick.Invoke();
    // Destruction completes with the frame, so the overlay is looked for only afterwards.
    Frame();
    EXPECT_EQ(NativeAdUI::Instance(), nullptr);
    EXPECT_EQ(VoidCalls(13).size(), hides + 1);
    EXPECT_EQ(SceneObject::FindObjectOfType<NativeAdUI>(), nullptr);
}

} // namespace
