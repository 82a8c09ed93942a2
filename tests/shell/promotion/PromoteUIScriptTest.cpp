// The more-games page on a page object made in code and the built-in templates "MoreGameButton",
// "BannerItem" and "TableItem" registered from live objects: canvas matching, the safe area, the entry
// button, stage two with its banners and rows from the client's full list, the banner advance and closing.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "engine/runtime/ApplicationURL.h"
#include "engine/runtime/Screen.h"
#include "engine/serial/Template.h"
#include "engine/storage/AtomicFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "shell/promotion/BannerItemScript.h"
#include "shell/promotion/MoreGameButtonScript.h"
#include "shell/promotion/PromoteManager.h"
#include "shell/promotion/PromoteUIScript.h"
#include "shell/promotion/TableItemScript.h"
#include "shell/promotion/ui/PageView.h"
#include "tests/shell/promotion/MoreGameTestSupport.h"

namespace {

using namespace moregame_test;
using MoreGame::PromoteManager;
using MoreGame::PromoteUIScript;

// The entry button template carries this address, and the fallback test expects it to be the one
// opened when the list has too few pictures for stage two.
constexpr const char* DEFAULT_URL = "https://store.example/more";

// Creates one object with a RectTransform under the parent, or at the scene root when the parent
// is null. The rectangle is returned rather than the object, so callers go through gameObject() to
// add components or to nest further children.
RectTransform* Child(SceneObject* parent, const std::string& name, Vector2 size = {0, 0}) {
    SceneObject* o = SceneObject::Create(name);
    o->SetParent(parent, false);
    auto* rect = o->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    return rect;
}

// Tests call ClientWithList first, then MakePage, then drive the page with Frames. The canvas, the
// temporary folder, the log and the recorded host calls come from the base fixture. The
// constructor leaves a landscape screen with a full safe area, so a test that needs another one
// has to set it before MakePage.
class PromoteUIScriptTest : public MoreGameFixture {
protected:
    // The templates have to be registered before a page opens, because the page builds its entry
    // button, banners and rows from them by name.
    PromoteUIScriptTest() {
        RegisterTemplates();
        Screen::SetResolution(1280, 720);
        Screen::SetSafeArea(Rect(0, 0, 1280, 720));
    }

    // Each template starts as a live object with its component references already wired to its own
    // children. Those references have to be set before Keep takes the snapshot, since the live
    // object is gone afterwards.
    void RegisterTemplates() {
        SceneObject* button = Child(nullptr, "MoreGameButton")->gameObject();
        auto* entry = button->AddComponent<MoreGameButtonScript>();
        entry->zh = Ref<RawImage>(Child(button, "zh")->gameObject()->AddComponent<RawImage>());
        entry->en = Ref<RawImage>(Child(button, "en")->gameObject()->AddComponent<RawImage>());
        entry->DefaultURL = DEFAULT_URL;
        Keep("MoreGameButton", button);

        SceneObject* banner = Child(nullptr, "BannerItem")->gameObject();
        banner->AddComponent<RawImage>();
        banner->AddComponent<Button>();
        banner->AddComponent<MoreGame::BannerItemScript>();
        Keep("BannerItem", banner);

        SceneObject* row = Child(nullptr, "TableItem")->gameObject();
        auto* item = row->AddComponent<MoreGame::TableItemScript>();
        item->icon = Ref<RawImage>(Child(row, "Icon")->gameObject()->AddComponent<RawImage>());
        item->appName = Ref<Text>(Child(row, "Name")->gameObject()->AddComponent<Text>());
        item->desc = Ref<Text>(Child(row, "Desc")->gameObject()->AddComponent<Text>());
        item->buttonText = Ref<Text>(Child(row, "Label")->gameObject()->AddComponent<Text>());
        item->installButton = Ref<Button>(Child(row, "Install")->gameObject()->AddComponent<Button>());
        Keep("TableItem", row);
    }
    // Takes the snapshot first and destroys the live object second; the other way round there
    // would be nothing left to capture. The immediate destroy also keeps the model objects out of
    // the scene, so a test does not find them beside the copies made from the templates.
    static void Keep(const std::string& name, SceneObject* live) {
        Resources::Register(name, Template::FromObject(live));
        Object::DestroyImmediate(live);
    }

    // The page: a dimming background, the safe-area panel (second child) holding the sliding panel with
    // the banner pager, the table and the close button, and the input mask.
    PromoteUIScript* MakePage(bool conformX = true) {
        SceneObject* o = SceneObject::Create("MoreGamePage");
        // The object stays inactive while it is built, so that the script does not awake before
        // its references and ConformX are set. Activating it at the end runs the awake with
        // everything in place.
        o->SetActive(false);
        o->SetParent(canvas->gameObject(), false);
        o->AddComponent<RectTransform>()->SetSizeDelta({1280, 720});
        scaler = o->AddComponent<CanvasScaler>();
        // One half is neither of the values the page is expected to choose (0 or 1), so the
        // matching test can tell that the page really wrote the field.
        scaler->matchWidthOrHeight = 0.5f;
        RectTransform* bg = Child(o, "Bg", {1280, 720});
        bg->gameObject()->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0));
        // The order of creation matters: this must be the second child, after Bg, because the page
        // finds its safe-area panel itself. MakePage never assigns page->Panel, yet the tests read
        // it.
        RectTransform* panel = Child(o, "SafePanel");
        panel->SetAnchorMin({0, 0});
        panel->SetAnchorMax({1, 1});
        RectTransform* p2 = Child(panel->gameObject(), "P2", {1080, 600});
        // The height of 10, like the 50 of the banner view below, is only a starting value. Stage
        // two replaces both: with banners 400 high and two rows of 100, the root becomes 600 and
        // the view 400.
        RectTransform* root = Child(p2->gameObject(), "Root", {1080, 10});
        RectTransform* view = Child(root->gameObject(), "BannerView", {1080, 50});
        view->gameObject()->AddComponent<Image>();
        auto* pager = view->gameObject()->AddComponent<MoreGame::UI::PageView>();
        pager->vertical = false;
        RectTransform* banners = Child(view->gameObject(), "BannerRoot");
        pager->content = Ref<RectTransform>(banners);
        RectTransform* table = Child(root->gameObject(), "TableRoot");
        auto* close = Child(p2->gameObject(), "Close", {60, 60})->gameObject()->AddComponent<Button>();
        RectTransform* mask = Child(o, "Mask", {1280, 720});

        page = o->AddComponent<PromoteUIScript>();
        page->bgPanel = Ref<RectTransform>(bg);
        page->P2 = Ref<RectTransform>(p2);
        page->root = Ref<RectTransform>(root);
        page->bannerView = Ref<RectTransform>(view);
        page->bannerRoot = Ref<RectTransform>(banners);
        page->tableRoot = Ref<RectTransform>(table);
        page->close = Ref<Button>(close);
        page->Mask = Ref<RectTransform>(mask);
        // Has to be set before activation, since the editor's simulated area is already applied
        // during awake.
        page->ConformX = conformX;
        o->SetActive(true); // awakes now
        return page;
    }

    // The client with a full more-games list; entries whose picture address starts with "missing" have no
    // picture in the client's cache.
    PromoteManager& ClientWithList(const std::vector<std::string>& bannerPictures, const std::vector<std::string>& icons) {
        // Fills the shared client, so a page made afterwards finds its data without any request.
        // Addresses and names are numbered by position in the full list, including entries without
        // a picture; a test can therefore tell which entries were skipped from the number on the
        // ones that are shown.
        PromoteManager& client = *PromoteManager::Instance();
        MoreGame::MoreGameDataModel list;
        for (std::size_t i = 0; i < bannerPictures.size(); ++i) {
            MoreGame::BannerItem b;
            b.banPic = "https://cdn.example/" + bannerPictures[i];
            b.launchUrl = "https://store.example/banner" + std::to_string(i);
            list.appBannerData.push_back(b);
            Cache(client, b.banPic);
        }
        for (std::size_t i = 0; i < icons.size(); ++i) {
            MoreGame::TableItem t;
            t.icon = "https://cdn.example/" + icons[i];
            t.appName = "App " + std::to_string(i);
            t.desc = "About app " + std::to_string(i);
            t.launchUrl = "https://store.example/row" + std::to_string(i);
            list.appTableData.push_back(t);
            Cache(client, t.icon);
        }
        // The whole list is replaced, so a second call in the same test does not add to the first.
        // The cached pictures do accumulate, which is harmless because a "missing" address is
        // never put among them.
        client.mMoreGameData = list;
        return client;
    }
    void Cache(PromoteManager& client, const std::string& url) {
        if (url.find("/missing") != std::string::npos) return;
        const std::string path = (folder / "persistent" / (std::to_string(client.mCachedTextures.size()) + ".png")).string();
        Texture2D picture(80, 30);
        ASSERT_TRUE(AtomicFile::Write(path, picture.EncodeToPNG()));
        client.mCachedTextures.emplace_back(url, path);
    }

    // Both pointers refer to the page made last. After a test destroys that page they dangle until
    // the next MakePage.
    PromoteUIScript* page = nullptr;
    CanvasScaler* scaler = nullptr;
};

// Three screens cover the choice: 1280 x 720 gives 0 (width), 720 x 1280 gives 1 (height), and the
// square 800 x 800 falls on the height side, so only a width greater than the height selects 0.
TEST_F(PromoteUIScriptTest, CanvasMatchesTheWidthOnALandscapeScreenAndTheHeightOnAPortraitOne) {
    struct Case {
        int width, height;
        float match;
    };
    for (const Case& c : {Case{1280, 720, 0}, Case{720, 1280, 1}, Case{800, 800, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Screen::SetResolution(c.width, c.height);
        Screen::SetSafeArea(Rect(0, 0, static_cast<float>(c.width), static_cast<float>(c.height)));
        MakePage();
        EXPECT_EQ(scaler->matchWidthOrHeight, c.match);
        // MakePage leaves the background and the mask active, so finding them inactive here shows
        // that the awake hid them.
        EXPECT_FALSE(page->bgPanel->gameObject()->activeSelf());
        EXPECT_FALSE(page->Mask->gameObject()->activeSelf());
        Object::DestroyImmediate(page->gameObject());
    }
}

// The object has a RectTransform of its own but no children, so there is no panel to apply the
// safe area to. The page reports this with its object's name and removes itself; one frame is run
// before the lookup so that a deferred destroy has been carried out.
TEST_F(PromoteUIScriptTest, APageWithoutASecondRectangleDestroysItself) {
    SceneObject* o = SceneObject::Create("Broken");
    o->SetActive(false);
    o->AddComponent<RectTransform>();
    o->AddComponent<PromoteUIScript>();
    o->SetActive(true);
    Frames(1);
    EXPECT_TRUE(log.HasError("Cannot apply safe area - no RectTransform found on Broken"));
    EXPECT_EQ(SceneObject::Find("Broken"), nullptr);
}

// The expected anchors are the area's edges divided by the screen size. A notch of 64 on a width
// of 1280 gives a left anchor of 0.05, and 64 + 1216 = 1280 gives a right anchor of 1. With
// ConformX off, x and width are widened to the full 0 and 1280 while y still follows: 36 / 720 =
// 0.05 and (36 + 648) / 720 = 0.95.
TEST_F(PromoteUIScriptTest, SafeAreaIsAppliedOncePerChange) {
    struct Case {
        const char* name;
        bool conformX;
        bool editor;
        Rect area;
        Vector2 anchorMin, anchorMax;
        const char* line;
    };
    // In the editor case the reported area is the full screen, and the expected anchors come from
    // the simulated device instead: 0.054187194 x 1280 = 69.3596 and 0.056 x 720 = 40.32, which
    // are the x and y of its log line.
    const Case cases[] = {
        {"notch on the left", true, false, Rect(64, 0, 1216, 720), {0.05f, 0}, {1, 1},
         "New safe area applied to SafePanel: x=64, y=0, w=1216, h=720 on full extents w=1280, h=720"},
        {"edges kept wide", false, false, Rect(64, 36, 1152, 648), {0, 0.05f}, {1, 0.95f},
         "New safe area applied to SafePanel: x=0, y=36, w=1280, h=648 on full extents w=1280, h=720"},
        {"simulated device in the editor", true, true, Rect(0, 0, 1280, 720), {0.054187194f, 0.056f}, {0.9458128f, 1},
         "New safe area applied to SafePanel: x=69.3596, y=40.32, w=1141.281, h=679.68 on full extents w=1280, h=720"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before MakePage because the awake already looks at it.
        rt.app().isEditor = c.editor;
        // The page starts on the full area, so that the later change reaches a page that is
        // already running and not its awake.
        Screen::SetSafeArea(Rect(0, 0, 1280, 720));
        MakePage(c.conformX);
        Frames(2);
        // Counts the lines written so far, including any from the awake, so that the next check
        // sees only what the change added.
        const std::size_t before = LinesStarting("New safe area").size();
        Screen::SetSafeArea(c.area);
        Frames(3);
        const auto lines = LinesStarting("New safe area");
        // Three frames pass after the change but just one line may appear, which shows that an
        // unchanged area is not applied again. The editor case adds none, as its area is the same
        // before and after.
        ASSERT_EQ(lines.size(), before + (c.editor ? 0 : 1));
        EXPECT_EQ(lines.back(), c.line); // in the editor the simulated area was applied at awake
        RectTransform* panel = page->Panel.Get();
        EXPECT_NEAR(panel->anchorMin().x, c.anchorMin.x, 1e-5);
        EXPECT_NEAR(panel->anchorMin().y, c.anchorMin.y, 1e-5);
        EXPECT_NEAR(panel->anchorMax().x, c.anchorMax.x, 1e-5);
        EXPECT_NEAR(panel->anchorMax().y, c.anchorMax.y, 1e-5);
        Object::DestroyImmediate(page->gameObject());
    }
}

TEST_F(PromoteUIScriptTest, EntryButtonOpensStageTwoWithBannersAndRowsThatOpenTheStore) {
    // One banner and one row in the middle of the list have no picture. The page has to leave them
    // out, close the gap and keep each remaining entry tied to its own address.
    ClientWithList({"b0.png", "missing-b1.png", "b2.png", "b3.png"}, {"i0.png", "missing-i1.png", "i2.png"});
    MakePage();
    page->OpenP1(false);
    MoreGameButtonScript* button = page->MoreGameButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->gameObject()->activeSelf());
    // The button sits beside P2 inside the safe-area panel. Full-stretch anchors with a zero size
    // delta make it fill that panel whatever the safe area is, so P2 can be hidden and shown
    // without touching it.
    EXPECT_EQ(button->transform()->parent(), page->P2->parent());
    auto* buttonRect = button->GetComponent<RectTransform>();
    EXPECT_EQ(buttonRect->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(buttonRect->anchorMax(), Vector2(1, 1));
    EXPECT_EQ(buttonRect->sizeDelta(), Vector2(0, 0));
    EXPECT_TRUE(button->en->gameObject()->activeSelf());
    EXPECT_FALSE(page->P2->gameObject()->activeSelf());
    page->OpenP1(false); // already shown: nothing changes
    EXPECT_EQ(page->MoreGameButton(), button);

    // The mask has to come on at once with the tap, and it goes off only when the opening
    // animation is over.
    button->OnClick();
    EXPECT_FALSE(button->gameObject()->activeSelf());
    EXPECT_TRUE(page->Mask->gameObject()->activeSelf());
    Frames(66); // fade 0.4 s, slide 0.5 s, one frame more
    EXPECT_FALSE(page->Mask->gameObject()->activeSelf());
    EXPECT_TRUE(page->bgPanel->gameObject()->activeSelf());
    EXPECT_EQ(page->P2->anchoredPosition(), Vector2(0, 0));
    // With pictures for both banners and rows, the tap opens stage two and the default address
    // stays unused.
    EXPECT_TRUE(ApplicationURL::openedURLs().empty());

    // Three banners with pictures, 1080 wide and 1080 / 2.7 high, side by side; two rows of 100 below them.
    const float w = 1080, h = 1080 / 2.7f;
    // The height is 1080 / 2.7 = 400. It comes from the page's width and fixed ratio, not from the
    // picture: the 80 x 30 picture would give 405.
    EXPECT_FLOAT_EQ(page->bannerHeight, h);
    ASSERT_EQ(page->bannerRoot->childCount(), 3);
    // The banner root is as wide as all its banners, 3 x 1080 = 3240, while the view keeps the
    // width of one, so one banner shows at a time.
    EXPECT_EQ(page->bannerRoot->sizeDelta(), Vector2(3 * w, h));
    EXPECT_FLOAT_EQ(page->bannerView->sizeDelta().y, h);
    EXPECT_EQ(page->bannerView->sizeDelta().x, 1080);
    for (int i = 0; i < 3; ++i) {
        auto* r = dynamic_cast<RectTransform*>(page->bannerRoot->GetChild(i));
        EXPECT_EQ(r->sizeDelta(), Vector2(w, h));
        EXPECT_EQ(r->anchoredPosition(), Vector2(w * i, 0));
        EXPECT_TRUE(r->GetComponent<RawImage>()->texture());
    }
    ASSERT_EQ(page->tableRoot->childCount(), 2);
    EXPECT_EQ(page->tableRoot->sizeDelta(), Vector2(w, 200));
    // The table hangs directly under the banners, at -400, and the root grows to 400 + 200 = 600
    // so that it encloses both.
    EXPECT_EQ(page->tableRoot->anchoredPosition(), Vector2(0, -h));
    EXPECT_FLOAT_EQ(page->root->sizeDelta().y, h + 200);
    // The second row shown is the third of the list, because "App 1" has no icon. Its position
    // counts shown rows, so it sits at -100 and not at -200.
    auto* second = page->tableRoot->GetChild(1)->GetComponent<MoreGame::TableItemScript>();
    EXPECT_EQ(dynamic_cast<RectTransform*>(page->tableRoot->GetChild(1))->anchoredPosition(), Vector2(0, -100));
    EXPECT_EQ(second->appName->text(), "App 2");
    EXPECT_EQ(second->desc->text(), "About app 2");
    EXPECT_EQ(second->buttonText->text(), "Install");
    EXPECT_TRUE(second->icon->texture());

    // Drops the host calls recorded while the page opened, so the comparison below sees only the
    // two taps.
    host->ClearCalls();
    // Shown banner 1 is banner 2 of the list, since the one between has no picture. Both taps go
    // to the host as action 1 with the entry's own launch address, in the order of the taps.
    page->bannerRoot->GetChild(1)->GetComponent<Button>()->onClick.Invoke();
    second->installButton->onClick.Invoke();
    EXPECT_EQ(VoidCalls(1), (std::vector<std::string>{"https://store.example/banner2", "https://store.example/row2"}));
}

TEST_F(PromoteUIScriptTest, BannersAdvanceEveryThreeSecondsAndWrap) {
    ClientWithList({"b0.png", "b1.png", "b2.png"}, {"i0.png"});
    MakePage();
    // Stage two is opened directly, without an entry button having been shown first.
    page->OnClickMoreGame();
    Frames(66);
    auto* pager = page->mPageView.Get();
    ASSERT_NE(pager, nullptr);
    // Three banners give 2 here, so the value is the index of the last page and not a count.
    ASSERT_EQ(pager->totalPage(), 2);
    std::vector<std::pair<int, int>> changes; // (frame, page)
    // Declared outside the loop because the page-change handler reads it by reference to note when
    // each change happened.
    int frame = 0;
    pager->onPageChange.Add([&] { changes.emplace_back(frame, pager->currentPage()); });
    int overs = 0;
    pager->onScrollOver.Add([&] { ++overs; });
    // Ten seconds at 60 frames a second leave room for three steps of three seconds: to page 1, to
    // page 2 and back to page 0.
    for (frame = 0; frame < 60 * 10; ++frame) Frames(1);
    // Stops the test here if there are too few changes, because the lines below index the first
    // three.
    ASSERT_GE(changes.size(), 3u);
    EXPECT_EQ(changes[0].second, 1);
    EXPECT_EQ(changes[1].second, 2);
    EXPECT_EQ(changes[2].second, 0);
    // Three seconds are 180 frames. Up to two more are accepted for a timer that runs out between
    // frames.
    for (std::size_t i = 1; i < changes.size(); ++i) {
        EXPECT_GE(changes[i].first - changes[i - 1].first, 180);
        EXPECT_LE(changes[i].first - changes[i - 1].first, 182);
    }
    EXPECT_EQ(overs, static_cast<int>(changes.size())); // each step glides to its page
}

// Stage two needs at least one banner with a picture and at least one row with an icon. Each of
// the first two cases lacks one side only, and that is already enough for the button to fall back
// to its own address.
TEST_F(PromoteUIScriptTest, WithoutPicturesTheEntryButtonOpensTheDefaultAddress) {
    struct Case {
        const char* name;
        std::vector<std::string> banners, icons;
    };
    const Case cases[] = {
        {"no banner picture", {"missing-b0.png", "missing-b1.png"}, {"i0.png"}},
        {"no row icon", {"b0.png"}, {"missing-i0.png"}},
        {"empty list", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientWithList(c.banners, c.icons);
        MakePage();
        page->OpenP1(true);
        MoreGameButtonScript* button = page->MoreGameButton();
        EXPECT_TRUE(page->isChinese);
        EXPECT_TRUE(button->en->gameObject()->activeSelf()); // the picture follows the text table's language
        // The opened addresses pile up over the three cases, so each case compares with the count
        // it started from.
        const std::size_t before = ApplicationURL::openedURLs().size();
        button->OnClick();
        // A little longer than the 66 frames an opening is given elsewhere, so a stage two that
        // opened by mistake would be visible by now.
        Frames(70);
        ASSERT_EQ(ApplicationURL::openedURLs().size(), before + 1);
        EXPECT_EQ(ApplicationURL::openedURLs().back(), DEFAULT_URL);
        // The button stays in place for another tap, as nothing was opened over it.
        EXPECT_TRUE(button->gameObject()->activeSelf());
        EXPECT_FALSE(page->P2->gameObject()->activeSelf());
        Object::DestroyImmediate(button->gameObject());
        Object::DestroyImmediate(page->gameObject());
    }
}

TEST_F(PromoteUIScriptTest, CloseAllSlidesThePanelOutAndHidesTheEntryButton) {
    ClientWithList({"b0.png"}, {"i0.png"});
    MakePage();
    page->OpenP1(false);
    int closed = 0;
    // The callback handed over here runs when the closing has finished, not when the page opens.
    page->OnClickMoreGame([&] { ++closed; });
    Frames(66);
    page->CloseAll();
    // The entry button goes and the mask comes on at once, while the panel is still sliding out.
    EXPECT_FALSE(page->MoreGameButton()->gameObject()->activeSelf());
    EXPECT_TRUE(page->Mask->gameObject()->activeSelf());
    // Half a second in, the slide is still under way, so the callback must not have run. After
    // another half second the panel is at -2000, inactive, and the background and mask are off.
    Frames(30);
    EXPECT_EQ(closed, 0);
    Frames(30);
    EXPECT_FALSE(page->P2->gameObject()->activeSelf());
    EXPECT_EQ(page->P2->anchoredPosition(), Vector2(0, -2000));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(page->bgPanel->gameObject()->activeSelf());
    EXPECT_FALSE(page->Mask->gameObject()->activeSelf());
    // The page is already closed, yet the closing runs through again and calls the same callback a
    // second time: it is kept after the first close, so a callback has to stand being run more
    // than once.
    page->close->onClick.Invoke(); // the close button runs the same closing
    Frames(60);
    EXPECT_EQ(closed, 2);
}

} // namespace
