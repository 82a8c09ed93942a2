/*
 * Drives a horizontal pager of three pages with simulated mouse and touch input, direct calls and
 * Lua, and checks the page it lands on, where its content stops and which callbacks ran. The
 * fixture's handlers append "change n" and "over n" to the shared `events`, while the input
 * helpers and Frame() move time forward. Pages count from 0, and page n rests at content x = -400
 * * n. Settle() watches `events` for the end of a glide, so an entry must be there before it is
 * called.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/runtime/Log.h"
#include "tests/engine/ui/PagerTestSupport.h"
#include "tests/toolkit/TouchTestSupport.h"
#include "toolkit/screen/UiPageIndicator.h"
#include "toolkit/screen/UiPageView.h"
#include "toolkit/touch/EventTriggerListener.h"

using namespace engine;

namespace {

// A 400 x 300 pager in the middle of the 1920 x 1080 overlay canvas, its content holding three 400-wide pages
// side by side, and a row of dots 250 pixels below it.
class UiPageViewTest : public touchtest::TouchFixture {
protected:
    UiPageViewTest() {
        // With no threshold, drags as short as the 40 px one below count from their first
        // movement.
        MakeEventSystem()->pixelDragThreshold = 0;
        canvas = MakeCanvas("Canvas");
        Image* frame = MakeImage("Pager", canvas, {0, 0}, {400, 300});
        pager = frame->gameObject()->AddComponent<UiPageView>();
        RectTransform* contentRect = uitest::MakePages(frame->gameObject(), 3, true);
        pager->content = Ref<RectTransform>(contentRect);
        pager->vertical = false;
        // Both handlers read currentPage() while the event is running, so an entry also shows
        // which page the pager reports at that moment.
        pager->onPageChange.Add([this] { events.push_back("change " + std::to_string(pager->currentPage())); });
        pager->onScrollOver.Add([this] { events.push_back("over " + std::to_string(pager->currentPage())); });

        SceneObject* row = SceneObject::Create("Dots");
        row->SetParent(canvas->gameObject(), false);
        row->AddComponent<RectTransform>()->SetAnchoredPosition({0, -250});
        dots = row->AddComponent<UiPageIndicator>();
        // One 40 x 20 texture cut into two 20 x 20 halves gives two distinct sprites, so a dot's
        // state can be told from its sprite.
        auto texture = std::make_shared<Texture2D>(40, 20);
        dots->defaultState = Sprite::Create(texture, Rect(0, 0, 20, 20), {0.5f, 0.5f});
        dots->selectedState = Sprite::Create(texture, Rect(20, 0, 20, 20), {0.5f, 0.5f});
        dots->space = 10;
        pager->pageIndicator = Ref<UiPageIndicator>(dots);
        Frame(); // the layout pass counts the pages and builds the dots
    }
    float ContentX() const { return pager->content->anchoredPosition().x; }
    // The mouse pressed at the pager's centre, moved by dx in even steps over the given frames, released.
    void DragBy(float dx, int frames) { uitest::DragMouse({960, 540}, {dx, 0}, frames); }
    // Frames until the glide ends (at most two seconds' worth).
    void Settle() {
        // Stops once "over" is the newest entry. With `events` empty it returns without running a
        // frame, which is why the drag cases add a marker first.
        for (int i = 0; i < 120 && !events.empty() && events.back().rfind("over", 0) != 0; ++i) Frame();
    }

    Canvas* canvas = nullptr;
    UiPageView* pager = nullptr;
    UiPageIndicator* dots = nullptr;
    std::vector<std::string> events;
};

TEST_F(UiPageViewTest, FlicksAndLongDragsTurnThePageShortSlowDragsReturn) {
    // totalPage() is the index of the last page, not the number of pages. The pivot checked next
    // is on the content's left edge, so scrolling one page moves x by exactly -400.
    EXPECT_EQ(pager->totalPage(), 2);
    EXPECT_EQ(pager->content->pivot(), Vector2(0, 0.5f));
    struct Case {
        const char* name;
        float dx;
        int frames; // of 1/60 s
        int page;
        std::vector<std::string> events;
        float x; // where the content ends
    };
    // The cases share one pager and depend on their order: they start on pages 0, 1, 1, 2, 2 and
    // 1. Half the view is 200 px, so a slow drag of 150 px falls back and one of 250 px turns the
    // page, while 60 px in 8 frames turns it by speed. A drag that falls back still ends in
    // "over", without a "change".
    const Case cases[] = {
        {"60 px left within 0.15 s", -60, 8, 1, {"change 1", "over 1"}, -400},
        {"slow drag of 150 px left", -150, 60, 1, {"over 1"}, -400},
        {"slow drag of 250 px left", -250, 60, 2, {"change 2", "over 2"}, -800},
        {"flick left on the last page", -80, 6, 2, {"over 2"}, -800},
        {"60 px right within 0.15 s", 60, 8, 1, {"change 1", "over 1"}, -400},
        {"40 px right quickly: not a flick", 40, 4, 1, {"over 1"}, -400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        DragBy(c.dx, c.frames);
        // Keeps `events` from being empty when the release changed no page; otherwise Settle()
        // would return before the glide back had run. It is taken out again before the comparison.
        events.push_back("released");
        Settle();
        events.erase(std::find(events.begin(), events.end(), "released"));
        EXPECT_EQ(pager->currentPage(), c.page);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(ContentX(), c.x);
    }
}

TEST_F(UiPageViewTest, PageCallsKeepToThePages) {
    pager->PrevPage(); // on page 0
    pager->GotoPage(0, true);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(pager->HasPrevPage());
    EXPECT_TRUE(pager->HasNextPage());

    pager->GotoPage(2, false); // jumps
    EXPECT_EQ(ContentX(), -800);
    EXPECT_EQ(events, std::vector<std::string>{"change 2"});
    pager->NextPage(); // on the last page
    EXPECT_FALSE(pager->HasNextPage());

    int warnings = 0;
    // The comparison adds 1 for a warning and 0 for other messages. The listener refers to a local
    // variable, so it has to be removed before the test ends.
    const int listener = Log::AddListener([&](const LogMessage& m) { warnings += m.type == LogType::Warning; });
    // The nearest indices outside 0..2, one on each side; each gives one warning and leaves page
    // and events alone.
    for (int outside : {3, -1}) pager->GotoPage(outside, true);
    Log::RemoveListener(listener);
    EXPECT_EQ(pager->currentPage(), 2);
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(events, std::vector<std::string>{"change 2"});

    events.clear();
    pager->ShowPage(1);
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"change 1", "over 1"}));
    EXPECT_EQ(ContentX(), -400);
}

TEST_F(UiPageViewTest, DotsFormACentredRowFollowThePageAndTurnItWhenTapped) {
    ASSERT_EQ(dots->dotCount(), 3);
    EXPECT_EQ(dots->pageItemWidth(), 20);
    // Three dots of 20 with two gaps of 10 make a row 80 wide, from -40 to 40, so the centres lie
    // 30 apart around 0.
    const float xs[] = {-30, 0, 30};
    for (int i = 0; i < 3; ++i) {
        RectTransform* r = dots->dot(i)->GetComponent<RectTransform>();
        EXPECT_EQ(r->anchoredPosition(), Vector2(xs[i], 0));
        EXPECT_EQ(r->sizeDelta(), Vector2(20, 20));
        EXPECT_EQ(dots->dot(i)->gameObject()->name, "PageItem");
        EXPECT_EQ(dots->dot(i)->sprite(), i == 0 ? dots->selectedState : dots->defaultState);
    }
    pager->Init(0); // later builds reuse the dots and wire each tap once
    pager->Init(0);
    EXPECT_EQ(dots->transform()->childCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(EventTriggerListener::Get(dots->dot(i)->gameObject())->OnClick.Count(), 1u);

    uitest::ClickMouse(Centre(dots->dot(2)));
    EXPECT_EQ(pager->currentPage(), 2);
    // The full list also shows that neither Init(0) above reported a change.
    EXPECT_EQ(events, std::vector<std::string>{"change 2"});
    EXPECT_EQ(dots->dot(2)->sprite(), dots->selectedState);
    EXPECT_EQ(dots->dot(0)->sprite(), dots->defaultState);

    uitest::TapWithSecondFinger(Centre(dots->dot(0))); // two fingers down: taps are ignored
    EXPECT_EQ(pager->currentPage(), 2);
}

TEST_F(UiPageViewTest, LosingFocusEndsTheDrag) {
    InputSimulator::PressMouse({960, 540});
    Frame();
    // Positions are reckoned from the press point, 13 px further left per step. At step 16 the
    // pointer (x = 752) passes the pager's left edge at 760 and the drag goes on. The button is
    // never released, so the focus loss alone ends it.
    for (int i = 1; i <= 20; ++i) {
        InputSimulator::MoveMouse({960.0f - 13 * i, 540});
        Frame();
    }
    pager->OnApplicationFocus(false);
    EXPECT_EQ(pager->currentPage(), 1); // 260 px in a third of a second: past half the view
    EXPECT_FALSE(pager->dragging());
}

TEST_F(UiPageViewTest, ScriptsDriveThePagerAndTheDots) {
    touchtest::ToolkitScript script;
    // NextPage and the jump to page 2 account for the two changes. Init returns the pager itself,
    // and the content still stands at -800 afterwards. An indicator created by the script accepts
    // a pager in iPage, but reading iPage back raises an error, hence the pcall.
    ASSERT_TRUE(script.Run(R"(
        local v = SceneObject.Find("Pager"):GetComponent("UiPageView")
        assert(v.totalPage == 2 and v.currentPage == 0)
        changes = 0
        v.onPageChange:Add(function() changes = changes + 1 end)
        v.pageDamp = 0.5
        v:NextPage()
        assert(v.currentPage == 1 and v:HasPrevPage())
        v:GotoPage(2, false)
        assert(not v:HasNextPage() and changes == 2)
        assert(v:Init(0) == v)
        local d = UiPageIndicator()
        d.space = 4
        d.interactive = false
        d.iPage = v
        assert(not pcall(function() return d.iPage end))
        d:Build(2)
        d:ShowPage(1)
    )"));
    EXPECT_EQ(pager->pageDamp, 0.5f);
    EXPECT_EQ(ContentX(), -800);
}

} // namespace
