// The banner pager and its dots on the engine's event system: the release decisions, the glide, page jumps,
// the dot row and dot taps, driven by the simulated mouse and fingers on 1/60 s frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/CoreBindings.h"
#include "engine/assets/Texture2D.h"
#include "engine/input/InputSimulator.h"
#include "engine/setup/EngineClasses.h"
#include "shell/ShellBindings.h"
#include "shell/promotion/ui/PageIndicator.h"
#include "shell/promotion/ui/PageView.h"
#include "tests/engine/ui/PagerTestSupport.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/ScriptClassTest.h"

using namespace engine;
using MoreGame::UI::PageIndicator;
using MoreGame::UI::PageView;

namespace {

// A 400 x 300 pager in the middle of the 1920 x 1080 overlay canvas; its content holds three pages side by
// side (or, for a vertical pager, one below the other). Dots 20 units wide sit 250 below it.
class PageViewTest : public uitest::UiFixture {
protected:
    void Make(bool horizontal, bool dotsBuilt = true) {
        RegisterShellTypes();
        MakeEventSystem()->pixelDragThreshold = 0;
        canvas = MakeCanvas("Canvas");
        Image* frame = MakeImage("Pager", canvas, {0, 0}, {400, 300});
        pager = frame->gameObject()->AddComponent<PageView>();
        RectTransform* contentRect = uitest::MakePages(frame->gameObject(), 3, horizontal);
        pager->content = Ref<RectTransform>(contentRect);
        pager->viewport = Ref<RectTransform>(frame->GetComponent<RectTransform>());
        pager->horizontal = horizontal;
        pager->vertical = !horizontal;
        pager->onPageChange.Add([this] { events.push_back("change " + std::to_string(pager->currentPage())); });
        pager->onScrollOver.Add([this] { events.push_back("over " + std::to_string(pager->currentPage())); });

        SceneObject* row = SceneObject::Create("Dots");
        row->SetParent(canvas->gameObject(), false);
        row->AddComponent<RectTransform>()->SetAnchoredPosition({0, -250});
        dots = row->AddComponent<PageIndicator>();
        auto texture = std::make_shared<Texture2D>(40, 20);
        // 20 pixels at 15 pixels per unit: bounds 4/3 wide, dots 15 times that.
        dots->defaultState = Sprite::Create(texture, Rect(0, 0, 20, 20), {0.5f, 0.5f}, 15);
        dots->selectedState = Sprite::Create(texture, Rect(20, 0, 20, 20), {0.5f, 0.5f}, 15);
        dots->isInit = dotsBuilt;
        pager->pageIndicator = Ref<PageIndicator>(dots);
        Frame(); // the post-layout pass runs Init
    }
    float ContentAxis() const {
        Vector2 p = pager->content->anchoredPosition();
        return pager->horizontal ? p.x : p.y;
    }
    // The mouse pressed at the pager's centre, moved by d in even steps over the given frames, released.
    void DragBy(Vector2 d, int frames) { uitest::DragMouse({960, 540}, d, frames); }
    // Frames until the glide ends (at most two seconds' worth).
    void Settle() {
        for (int i = 0; i < 120 && pager->isGliding(); ++i) Frame();
    }

    Canvas* canvas = nullptr;
    PageView* pager = nullptr;
    PageIndicator* dots = nullptr;
    std::vector<std::string> events;
};

// A release that keeps the page still glides the content back to it, ending with "over".
struct ReleaseCase {
    const char* name;
    bool horizontal;
    int startPage;
    Vector2 move;
    int frames; // of 1/60 s between press and release
    int page;
    std::vector<std::string> events;
};

class PageViewReleaseTest : public PageViewTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(PageViewReleaseTest, DecidesThePageOnRelease) {
    const ReleaseCase& c = GetParam();
    Make(c.horizontal);
    pager->GotoPage(c.startPage, false);
    events.clear();
    DragBy(c.move, c.frames);
    Settle();
    EXPECT_EQ(pager->currentPage(), c.page);
    EXPECT_EQ(events, c.events);
    EXPECT_FALSE(pager->isGliding());
    // Every glide ends exactly on its page.
    const float pageStep = c.horizontal ? -400.0f : 300.0f;
    EXPECT_EQ(ContentAxis(), pageStep * static_cast<float>(c.page));
}

const ReleaseCase RELEASE_CASES[] = {
    {"FlickLeftInATenthOfASecond", true, 0, {-60, 0}, 6, 1, {"change 1", "over 1"}},
    {"SameMoveOverThreeTenthsGoesBack", true, 0, {-60, 0}, 18, 0, {"over 0"}},
    {"SlowDragPastHalfTheView", true, 0, {-250, 0}, 60, 1, {"change 1", "over 1"}},
    {"SlowDragBackPastHalfTheView", true, 2, {250, 0}, 60, 1, {"change 1", "over 1"}},
    {"FlickRightOnTheFirstPage", true, 0, {80, 0}, 6, 0, {"over 0"}},
    {"FlickLeftOnTheLastPage", true, 2, {-80, 0}, 6, 2, {"over 2"}},
    {"FlickOfFortyPixelsIsNoFlick", true, 1, {40, 0}, 4, 1, {"over 1"}},
    {"VerticalFlickUp", false, 0, {0, 60}, 6, 1, {"change 1", "over 1"}},
    {"VerticalFlickDown", false, 1, {0, -60}, 6, 0, {"change 0", "over 0"}},
    {"VerticalSlowDragPastHalf", false, 0, {0, 200}, 60, 1, {"change 1", "over 1"}},
    {"SidewaysFlickOnAVerticalView", false, 0, {-80, 0}, 6, 0, {"over 0"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, PageViewReleaseTest, ::testing::ValuesIn(RELEASE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageViewTest, TwoFingersDoNotDrag) {
    Make(true);
    InputSimulator::PressTouch(1, {960, 540});
    InputSimulator::PressTouch(2, {700, 200});
    Frame();
    for (int i = 1; i <= 6; ++i) {
        InputSimulator::MoveTouch(1, {960.0f - 50 * i, 540});
        Frame();
    }
    InputSimulator::ReleaseTouch(1, {660, 540});
    InputSimulator::ReleaseTouch(2);
    Frame();
    Settle();
    EXPECT_EQ(pager->currentPage(), 0);
    EXPECT_EQ(ContentAxis(), 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(PageViewTest, GlideCoversPageDampOfTheWayEachFrameAndEndsOnce) {
    Make(true);
    pager->GotoPage(1, true);
    EXPECT_EQ(events, std::vector<std::string>{"change 1"});
    EXPECT_EQ(pager->target(), Vector2(-400, 0));
    Frame();
    EXPECT_FLOAT_EQ(ContentAxis(), -80); // a fifth of 400
    Frame();
    EXPECT_FLOAT_EQ(ContentAxis(), -144);
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"change 1", "over 1"}));
    EXPECT_EQ(ContentAxis(), -400);
    Frame(10);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(PageViewTest, JumpsRaiseNoGlideEndAndOnlyRealPagesCount) {
    Make(true);
    pager->GotoPage(0, true); // the current page
    pager->PrevPage();
    EXPECT_TRUE(events.empty());
    pager->GotoPage(2, false);
    EXPECT_EQ(ContentAxis(), -800);
    EXPECT_EQ(events, std::vector<std::string>{"change 2"});
    EXPECT_EQ(dots->dot(2)->sprite(), dots->selectedState);
    for (int outside : {3, -1, 100}) pager->GotoPage(outside, true);
    pager->NextPage();
    Frame(30);
    EXPECT_EQ(pager->currentPage(), 2);
    EXPECT_EQ(ContentAxis(), -800);
    EXPECT_EQ(events, std::vector<std::string>{"change 2"});
    for (int outside : {5, -1}) dots->ShowPage(outside);
    EXPECT_EQ(dots->dot(2)->sprite(), dots->selectedState);
    EXPECT_EQ(pager->totalPage(), 2);
}

TEST_F(PageViewTest, DotsFormACentredRowAndTurnThePageWhenTapped) {
    Make(true);
    dots->space = 2;
    // Five pages now: the next post-layout pass rebuilds the row.
    for (int i = 3; i < 5; ++i) {
        SceneObject* page = SceneObject::Create("Page" + std::to_string(i));
        page->SetParent(pager->content->gameObject(), false);
        page->AddComponent<RectTransform>()->SetAnchoredPosition({400.0f * i, 0});
    }
    pager->Init(0);
    ASSERT_EQ(dots->dotCount(), 5);
    EXPECT_FLOAT_EQ(dots->pageItemWidth(), 20);
    const float xs[] = {-60, -30, 0, 30, 60};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        RectTransform* r = dots->dot(i)->GetComponent<RectTransform>();
        EXPECT_NEAR(r->anchoredPosition().x, xs[i], 1e-4);
        EXPECT_EQ(r->anchoredPosition().y, 0);
        EXPECT_NEAR(r->sizeDelta().x, 20, 1e-4);
        EXPECT_EQ(dots->dot(i)->gameObject()->name, "PageItem");
        EXPECT_EQ(dots->dot(i)->sprite(), i == 0 ? dots->selectedState : dots->defaultState);
    }
    pager->Init(0); // the same count: nothing is rebuilt or wired again
    EXPECT_EQ(dots->transform()->childCount(), 5);

    uitest::ClickMouse(Centre(dots->dot(3)));
    EXPECT_EQ(pager->currentPage(), 3);
    EXPECT_EQ(events, std::vector<std::string>{"change 3"});
    EXPECT_EQ(dots->dot(3)->sprite(), dots->selectedState);
    EXPECT_EQ(dots->dot(0)->sprite(), dots->defaultState);

    uitest::TapWithSecondFinger(Centre(dots->dot(0))); // two fingers down: dot taps are ignored
    EXPECT_EQ(pager->currentPage(), 3);
}

TEST_F(PageViewTest, IndicatorNotMarkedForBuildingMakesNoDots) {
    Make(true, false);
    EXPECT_EQ(dots->dotCount(), 0);
    EXPECT_EQ(dots->transform()->childCount(), 0);
    EXPECT_EQ(pager->content->pivot(), Vector2(0, 0.5f));
}

TEST_F(PageViewTest, LosingFocusEndsTheDrag) {
    Make(true);
    InputSimulator::PressMouse({960, 540});
    Frame();
    for (int i = 1; i <= 20; ++i) {
        InputSimulator::MoveMouse({960.0f - 13 * i, 540});
        Frame();
    }
    pager->OnApplicationFocus(false);
    EXPECT_EQ(pager->currentPage(), 1); // 260 px in a third of a second: past half the view
    EXPECT_FALSE(pager->dragging());
    InputSimulator::ReleaseMouse({700, 540});
    Frame();
}

TEST_F(PageViewTest, ScriptsDriveThePagerAndTheDots) {
    Make(true);
    scripttest::ScriptClassTest lua{[](lua::ClassList& classes) {
        AddEngineClasses(classes);
        AddCoreClasses(classes);
        AddShellClasses(classes);
    }};
    lua.Exec(R"(
        local v = SceneObject.Find("Pager"):GetComponent("PageView")
        assert(v.totalPage == 2 and v.currentPage == 0)
        changes = 0
        v.onPageChange:Add(function() changes = changes + 1 end)
        v.pageDamp = 0.5
        v:NextPage()
        assert(v.currentPage == 1 and v:HasPrevPage())
        v:GotoPage(2, false)
        v:GotoPage(7, false)
        assert(not v:HasNextPage() and changes == 2)
        assert(v:Init(0) == v)
        local d = SceneObject.Find("Dots"):GetComponent("PageIndicator")
        assert(not pcall(function() return d.iPage end))
        d.iPage = v
        d:ShowPage(1)
    )");
    EXPECT_EQ(pager->pageDamp, 0.5f);
    EXPECT_EQ(ContentAxis(), -800);
    EXPECT_EQ(dots->dot(1)->sprite(), dots->selectedState);
}

} // namespace
