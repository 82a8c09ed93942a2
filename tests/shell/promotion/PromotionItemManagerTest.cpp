// The partner game list from a local partner server: what the manager makes of each kind of answer, the list
// after the manager's fetch and a window's fill, the rotating button, the window's close and reopen, and a row's
// tap.
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/ui/Button.h"
#include "shell/promotion/PromotionGameButton.h"
#include "shell/promotion/PromotionGameItem.h"
#include "shell/promotion/PromotionGameUI.h"
#include "tests/shell/promotion/PromotionGameTestSupport.h"

namespace {

using namespace promotion_list_test;

// Gives the names in list order, so a comparison checks order and duplicates as well as content.
std::vector<std::string> Names(const PromotionItemManager& m) {
    std::vector<std::string> out;
    for (const auto& game : m.mItemDataList) out.push_back(game->GameName);
    return out;
}

// One server answer and what the manager must have made of it. Empty tags mean that the package
// ids are not checked, not that there are none.
struct AnswerCase {
    const char* name;
    int status;
    std::string body;
    std::vector<std::string> games;     // the list's names afterwards
    std::vector<std::string> tags;      // and their package ids
    std::string line;                   // a log line the fetch writes ("" for none of the two)
    bool exception = false;             // the reader's error ends the fetch
};

class PartnerAnswerTable : public PromotionListTest, public ::testing::WithParamInterface<AnswerCase> {};

// A good answer replaces the list, while any other answer leaves it as it was. The entry
// "earlier", added before the fetch, makes the difference visible: it vanishes in the first three
// cases and remains in the others.
TEST_P(PartnerAnswerTable, TheManagerReadsItsFetchFiveSecondsAfterItAwakes) {
    const AnswerCase& c = GetParam();
    server.AddRoute(LIST_PATH, testserver::TestReply::Text(c.status, c.body, "application/json"));
    PromotionItemManager* manager = MakeManager();
    manager->mItemDataList.push_back(std::make_shared<PromotionGameData>()); // what was there before
    manager->mItemDataList.back()->GameName = "earlier";
    // Stops just short of the five seconds, so a request sent at awake or too early is caught.
    Seconds(4.9f);
    EXPECT_TRUE(server.RequestsTo(LIST_PATH).empty()) << "no request before 5 s";
    // Also waits for the answer and some frames after it, so the list and the log are final when
    // they are read below.
    ASSERT_TRUE(StepUntilRequests(LIST_PATH, 1));
    EXPECT_EQ(server.RequestsTo(LIST_PATH)[0].Param("appid"), "ab12cd");
    EXPECT_EQ(Names(*manager), c.games);
    if (!c.tags.empty()) {
        ASSERT_EQ(manager->mItemDataList.size(), c.tags.size());
        for (std::size_t i = 0; i < c.tags.size(); ++i) EXPECT_EQ(manager->mItemDataList[i]->GamePackageUrl, c.tags[i]);
    }
    // Keeps only lines that begin with the two failure texts, "server error" and "not connected".
    // Other log output during the fetch does not matter here.
    std::vector<std::string> lines;
    for (const std::string& line : Infos())
        if (line.rfind("服务器错误", 0) == 0 || line.rfind("连接不成功", 0) == 0) lines.push_back(line);
    EXPECT_EQ(lines, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
    // The two unreadable bodies come with status 200, so they write neither failure line; the
    // reader's exception in the log is their only trace.
    EXPECT_EQ(log.Count(LogType::Exception) > 0, c.exception);
}

// A number in the answer becomes its decimal text, as 1001 becomes "1001". The statuses 404 and
// 500 are logged as server errors with their code, but 204 counts as not connected even though the
// server did answer.
INSTANTIATE_TEST_SUITE_P(
    Answers, PartnerAnswerTable,
    ::testing::Values(
        AnswerCase{"Texts", 200, R"({"info": [{"Description": "Fish", "PromoUrl": "u1", "Tag": "pk.fish", "FilePath": "i1"}]})",
                   {"Fish"}, {"pk.fish"}, ""},
        AnswerCase{"NumbersAsDecimalText", 200,
                   R"({"info": [{"Description": 42, "PromoUrl": "u", "Tag": 1001, "FilePath": "i"}]})", {"42"}, {"1001"}, ""},
        AnswerCase{"ExtraKeysIgnored", 200,
                   R"({"code": 0, "info": [{"Description": "A", "Tag": "a", "Extra": [1, 2], "PromoUrl": "", "FilePath": ""},
                                           {"Description": "B", "Tag": "b", "PromoUrl": "", "FilePath": ""}]})",
                   {"A", "B"}, {"a", "b"}, ""},
        AnswerCase{"NoInfo", 200, R"({"list": []})", {"earlier"}, {}, "", true},
        AnswerCase{"NotJson", 200, "<html>busy</html>", {"earlier"}, {}, "", true},
        AnswerCase{"NotFound", 404, "gone", {"earlier"}, {}, "服务器错误404"},
        AnswerCase{"ServerError", 500, "oops", {"earlier"}, {}, "服务器错误500"},
        AnswerCase{"NoContent", 204, "", {"earlier"}, {}, "连接不成功204"}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(PromotionListTest, ANetworkFailureIsNotConnectedWithCodeZero) {
    // The server is stopped after the fixture took its address, so the fetch goes to a port where
    // nothing answers and there is no HTTP status to report.
    server.Stop();
    PromotionItemManager* manager = MakeManager();
    Seconds(5.0f);
    EXPECT_TRUE(StepUntil([&] {
        for (const std::string& line : Infos())
            if (line == "连接不成功0") return true;
        return false;
    }));
    EXPECT_TRUE(manager->mItemDataList.empty());
}

// Valid indexes run from 0 to the count less one; with one game, both -1 and 1 give null instead
// of reading outside the list.
TEST_F(PromotionListTest, GetFindsTheSceneManagerAndIndexesAreChecked) {
    EXPECT_EQ(PromotionItemManager::Get(), nullptr);
    PromotionItemManager* manager = MakeManager();
    EXPECT_EQ(PromotionItemManager::Get(), manager);
    manager->AddData(std::make_shared<PromotionGameData>());
    EXPECT_EQ(manager->TotalItemCount(), 1);
    EXPECT_NE(manager->GetItemDataByIndex(0), nullptr);
    EXPECT_EQ(manager->GetItemDataByIndex(-1), nullptr);
    EXPECT_EQ(manager->GetItemDataByIndex(1), nullptr);
    int ran = 0;
    // The callback is due after one second: not yet at 0.9, done at 1.1. The manager's own fetch,
    // due at five seconds, has not begun by then.
    manager->RequestRefreshDataList([&] { ++ran; });
    Seconds(0.9f);
    EXPECT_EQ(ran, 0);
    Seconds(0.2f);
    EXPECT_EQ(ran, 1);
    PromotionGameData game;
    game.GameName = "Fish";
    game.GamePackageUrl = "pk.fish";
    game.GameIcon = "http://icons/fish.png";
    EXPECT_EQ(game.ToString(), "游戏名字 Fish 游戏路径 pk.fish 游戏图标 http://icons/fish.png");
}

// The manager's fetch and the window's fill both write to the same list. The second has to replace
// the first, otherwise three games would be listed six times.
TEST_F(PromotionListTest, AFetchAndAWindowFillListEveryGameOnce) {
    AnswerList({"Fish", "Bird", "Cat"});
    PromotionItemManager* manager = MakeManager();
    // The limit is raised to ten seconds because the manager waits five before it asks.
    ASSERT_TRUE(StepUntilRequests(LIST_PATH, 1, 10));
    EXPECT_EQ(Names(*manager), (std::vector<std::string>{"Fish", "Bird", "Cat"}));
    PromotionGameUI* window = PromotionGameUI::Create();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->transform()->parent(), uiRoot->transform());
    // Set right after Create, before any frame runs, so that the window's request goes to the test
    // server.
    window->url = url;
    ASSERT_TRUE(StepUntilRequests(LIST_PATH, 2));
    EXPECT_EQ(Names(*manager), (std::vector<std::string>{"Fish", "Bird", "Cat"})) << "the answer replaced the list";
    EXPECT_EQ(manager->TotalDataCount, 3);
    Transform* list = window->_listRoot.Get();
    ASSERT_NE(list, nullptr);
    // The count goes up as icons arrive. Waiting for all three lets the row checks below expect a
    // picture in each.
    StepUntil([&] { return manager->DownloadIconCount == 3; });
    ASSERT_EQ(list->childCount(), 4) << "the template and three rows";
    // Child 0 is the template the rows are copied from, so row i shows game i - 1.
    for (int i = 1; i <= 3; ++i) {
        auto* row = list->GetChild(i)->gameObject()->GetComponent<PromotionGameItem>();
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->gameObject()->activeSelf());
        EXPECT_EQ(row->textGameName->text(), Names(*manager)[static_cast<std::size_t>(i - 1)]);
        EXPECT_NE(row->rawImage->texture(), nullptr);
    }
    bool logged = false;
    // The fragment includes the space after the colon, just as the server's answer writes it, so
    // it matches the logged body itself.
    for (const std::string& line : Infos()) logged = logged || line.find("\"Description\": \"Fish\"") != std::string::npos;
    EXPECT_TRUE(logged) << "the window logs the answer";
}

// A window that has all its icons is only hidden on close and can be shown again as it is. One
// that still lacks an icon is destroyed, so the next opening starts from a new window.
TEST_F(PromotionListTest, AWindowWithAllIconsHidesAndReopensWithoutARequestElseItIsDestroyed) {
    AnswerList({"Fish", "Bird"});
    MakeManager();
    PromotionGameUI* window = PromotionGameUI::Create();
    ASSERT_NE(window, nullptr);
    window->url = url;
    Button* close = window->_btnClose.Get();
    ASSERT_NE(close, nullptr);
    Frame();
    EXPECT_FALSE(close->gameObject()->activeSelf()) << "hidden for 2 s";
    // Both icons have to be in before the close; otherwise the window would be destroyed instead
    // of hidden.
    StepUntil([&] { return PromotionItemManager::Get()->DownloadIconCount == 2; });
    Seconds(2.0f);
    EXPECT_TRUE(close->gameObject()->activeSelf());
    close->onClick.Invoke();
    EXPECT_FALSE(window->gameObject()->activeSelf());
    // Taken before the reopening to show that it asks for nothing. The waits up to the comparison
    // have to stay under five seconds from MakeManager, or the manager's own fetch would raise the
    // count as well.
    const std::size_t requests = server.RequestsTo(LIST_PATH).size();
    PromotionGameUI::Open();
    EXPECT_TRUE(window->gameObject()->activeSelf());
    // The close button is hidden again for two seconds on reopening, just as on the first opening.
    EXPECT_FALSE(close->gameObject()->activeSelf());
    Seconds(2.1f);
    EXPECT_TRUE(close->gameObject()->activeSelf());
    EXPECT_EQ(server.RequestsTo(LIST_PATH).size(), requests);
    EXPECT_EQ(PromotionGameUI::Instance(), window);

    // One icon never arrives: closing destroys the window, and Open has nothing to show.
    Object::Destroy(window->gameObject());
    // Lets the destroy finish before the next window is created.
    Frame();
    server.RemoveRoute("/icon/Bird.png");
    PromotionGameUI* second = PromotionGameUI::Create();
    ASSERT_NE(second, nullptr);
    second->url = url;
    // The first window left the count at 2, so reaching 1 shows that the new window starts
    // counting afresh.
    StepUntil([&] { return PromotionItemManager::Get()->DownloadIconCount == 1; });
    // A further second shows that the count stays at 1 and the missing icon is not merely late.
    Seconds(1.0f);
    EXPECT_EQ(PromotionItemManager::Get()->DownloadIconCount, 1);
    // Called directly because the close button may still be in its hidden two seconds.
    second->OnClickClose();
    Frame();
    EXPECT_EQ(PromotionGameUI::Instance(), nullptr);
    PromotionGameUI::Open(); // nothing to reopen
}

TEST_F(PromotionListTest, ARowTapLogsTheGameAndAsksTheHostToOpenIt) {
    AnswerList({"Fish"});
    MakeManager();
    PromotionGameUI* window = PromotionGameUI::Create();
    ASSERT_NE(window, nullptr);
    window->url = url;
    ASSERT_TRUE(StepUntilRequests(LIST_PATH, 1));
    Transform* list = window->_listRoot.Get();
    // The template and one row; the row for the only game is therefore child 1.
    ASSERT_EQ(list->childCount(), 2);
    auto* row = list->GetChild(1)->gameObject()->GetComponent<PromotionGameItem>();
    // The tappable button sits on the picture's object, not on the row itself.
    Button* button = row->rawImage->gameObject()->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    button->onClick.Invoke();
    // The host gets the game's tag as the text of action 3003; the address in "PromoUrl" is not
    // what is sent.
    EXPECT_EQ(VoidCalls(3003), std::vector<std::string>{"tag-Fish"});
    EXPECT_TRUE(log.HasLine("游戏名字 Fish 游戏路径 tag-Fish 游戏图标 " + server.BaseUrl() + "/icon/Fish.png"));
}

// A button under a canvas with the children "RawImage" (with its button) and "Text".
PromotionGameButton* MakeRotatingButton(Canvas* canvas) {
    SceneObject* o = SceneObject::Create("PromotionGameButton");
    o->AddComponent<RectTransform>();
    o->transform()->SetParent(canvas->transform(), false);
    // Inactive until both children exist, because nothing here assigns the component's text or
    // button: it finds them itself when it starts.
    o->SetActive(false);
    SceneObject* picture = SceneObject::Create("RawImage");
    picture->AddComponent<RectTransform>();
    picture->AddComponent<RawImage>();
    picture->AddComponent<Button>();
    picture->transform()->SetParent(o->transform(), false);
    SceneObject* text = SceneObject::Create("Text");
    text->AddComponent<RectTransform>();
    text->AddComponent<Text>();
    text->transform()->SetParent(o->transform(), false);
    auto* button = o->AddComponent<PromotionGameButton>();
    o->SetActive(true);
    return button;
}

TEST_F(PromotionListTest, TheRotatingButtonShowsGameZeroThenARandomGameEveryTwentySeconds) {
    AnswerList({"Fish", "Bird", "Cat"});
    PromotionItemManager* manager = MakeManager();
    for (const char* n : {"Fish", "Bird", "Cat"}) {
        auto game = std::make_shared<PromotionGameData>();
        game->GameName = n;
        game->GamePackageUrl = std::string("tag-") + n;
        game->GameIcon = server.BaseUrl() + "/icon/" + n + ".png";
        manager->AddData(game);
    }
    manager->url = server.Url("/closed"); // the manager's own fetch changes nothing here
    // The same seed is set twice: once to learn the first three draws in advance, then again so
    // that the button repeats them. Any other use of Random in between would shift the sequence
    // and break the expected names.
    Random::InitState(2024);
    std::vector<int> draws;
    for (int i = 0; i < 3; ++i) draws.push_back(Random::Range(0, 3));
    Random::InitState(2024);

    PromotionGameButton* button = MakeRotatingButton(canvas);
    // The first game is shown at once and without a draw, so the first random number is still
    // unused for the refresh that follows.
    EXPECT_EQ(button->textGameName->text(), "Fish");
    EXPECT_FALSE(button->btnNavigate->interactable()) << "not tappable before its icon";
    EXPECT_TRUE(StepUntil([&] { return button->btnNavigate->interactable(); }));
    button->btnNavigate->onClick.Invoke();
    EXPECT_EQ(VoidCalls(3003), std::vector<std::string>{"tag-Fish"});

    const std::vector<std::string> names{"Fish", "Bird", "Cat"};
    // Waiting for the icon took at least one frame, so this brings the clock to four seconds or
    // slightly more, when the first draw is on show. The second one follows 20 seconds later.
    Seconds(4.0f - 1.0f / 60);
    EXPECT_EQ(button->textGameName->text(), names[static_cast<std::size_t>(draws[0])]);
    Seconds(20.0f);
    EXPECT_EQ(button->textGameName->text(), names[static_cast<std::size_t>(draws[1])]);

    // An empty list: the button empties and a tap opens nothing.
    manager->mItemDataList.clear();
    // Forgets the earlier tap on "Fish", which used the same action, so the check below can expect
    // no call at all.
    host->ClearCalls();
    button->RefreshPromotionGame();
    EXPECT_EQ(button->textGameName->text(), "");
    EXPECT_FALSE(button->btnNavigate->interactable());
    // Goes past the disabled button straight to the handler, which must itself cope with having no
    // game.
    button->OnClick();
    EXPECT_TRUE(VoidCalls(3003).empty());

    Object::Destroy(button->gameObject());
    Seconds(21.0f); // the repeating refresh went with it
}

TEST_F(PromotionListTest, WithoutAManagerTheButtonAndRowsShowNothing) {
    PromotionGameButton* button = MakeRotatingButton(canvas);
    EXPECT_EQ(button->textGameName->text(), "");
    // With no manager the button does not even schedule its repeating refresh, so a manager
    // created later would not be picked up by it.
    EXPECT_FALSE(button->IsInvoking(PromotionGameButton::REFRESH));
    // A bare object without text or picture: Init has to leave the data null and the tap has to do
    // nothing, both without a manager to ask.
    SceneObject* o = SceneObject::Create("Row");
    auto* row = o->AddComponent<PromotionGameItem>();
    row->Init(0);
    EXPECT_EQ(row->itemData, nullptr);
    row->OnClick();
    EXPECT_TRUE(VoidCalls(3003).empty());
}

} // namespace
