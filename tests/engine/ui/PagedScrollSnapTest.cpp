/*
 * Tests the paging rules of a scroll view in three separate pieces: which way a release turns, how
 * the content glides to a page, and which pointer events a drag follows. Step and Glide are called
 * as plain functions on numbers, without a scene or frames. The drag tests do need a scene,
 * because Begin looks at the pager's graphic and its content rect, and they hand events straight
 * to Begin, Move and End. A drag keeps its state between these calls, so their order matters.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/ui/PagedScrollSnap.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::PagedScrollSnap;
using engine::Vector2;

// One release and the page step it should give. The release lists, in order, the pointer's travel,
// the time it took in seconds, the content's travel and the size of the view, the last three being
// used for flick and half-view limits. Step 1 is the next page, -1 the previous one, 0 stays.
struct StepCase {
    const char* what;
    PagedScrollSnap::Release release;
    bool horizontal;
    int step;
};

// Both limits are strict. A flick needs more than 50 pixels in less than 0.2 s; failing that, the
// content must have travelled more than half the view, so 200 of 400 stays and 201 turns. Without
// a view the half is 0, so 0.5 turns and 0 does not. The signs differ by axis: moving right goes
// back a page, moving up goes forward.
TEST(PagedScrollSnap, ReleaseTurnsByFlickOrByMoreThanHalfTheView) {
    const StepCase cases[] = {
        {"quick flick right, horizontal", {60, 0.1f, 0, 400}, true, -1},
        {"quick flick left, horizontal", {-60, 0.1f, 0, 400}, true, 1},
        {"quick flick up, vertical", {60, 0.1f, 0, 400}, false, 1},
        {"quick flick down, vertical", {-60, 0.1f, 0, 400}, false, -1},
        // A flick decides alone: the content's own travel against it does not count.
        {"flick beats content travel", {-60, 0.1f, 300, 400}, true, 1},
        {"50 pixels is no flick", {50, 0.1f, 0, 400}, true, 0},
        {"0.2 s is no flick", {60, 0.2f, 0, 400}, true, 0},
        {"slow drag past half, horizontal", {0, 1, 201, 400}, true, -1},
        {"slow drag past half back, horizontal", {0, 1, -201, 400}, true, 1},
        {"slow drag past half, vertical", {0, 1, 201, 400}, false, 1},
        {"slow drag of exactly half stays", {0, 1, 200, 400}, true, 0},
        {"no view: any travel turns", {0, 1, 0.5f, 0}, true, -1},
        {"no travel without a view stays", {0, 1, 0, 0}, false, 0},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(PagedScrollSnap::Step(c.release, c.horizontal), c.step) << c.what;
}

// The arguments are the current position, the page's position, the scroll axis (0 for x, 1 for y),
// the damp and whether the cross axis moves too. One glide covers a quarter of the remaining way
// at damp 0.25: x goes from 0 to -25, y from 10 to 7.5.
TEST(PagedScrollSnap, GlideCoversTheDampOfTheWayAndLandsWithinOneUnit) {
    // Both axes glide, or the cross axis keeps its place.
    PagedScrollSnap::Frame f = PagedScrollSnap::Glide({0, 10}, {-100, 0}, 0, 0.25f, true);
    EXPECT_FALSE(f.arrived);
    EXPECT_FLOAT_EQ(f.position.x, -25);
    EXPECT_FLOAT_EQ(f.position.y, 7.5f);
    f = PagedScrollSnap::Glide({0, 10}, {-100, 0}, 0, 0.25f, false);
    EXPECT_FLOAT_EQ(f.position.x, -25);
    EXPECT_FLOAT_EQ(f.position.y, 10);

    // Within one unit on the scroll axis it lands, whatever the cross axis says.
    f = PagedScrollSnap::Glide({-99, 30}, {-100, 0}, 0, 0.25f, true);
    EXPECT_TRUE(f.arrived);
    EXPECT_EQ(f.position, Vector2(-100, 0));
    // On landing, too, the cross axis keeps its 5 when it is not to move. The distance of exactly
    // one unit counts as arrived; the 1.1 units of the next check do not.
    f = PagedScrollSnap::Glide({5, -99}, {0, -100}, 1, 0.25f, false);
    EXPECT_TRUE(f.arrived);
    EXPECT_EQ(f.position, Vector2(5, -100));
    EXPECT_FALSE(PagedScrollSnap::Glide({-98.9f, 0}, {-100, 0}, 0, 0.25f, true).arrived);

    // A position gone bad lands on the page rather than gliding for ever.
    f = PagedScrollSnap::Glide({std::numeric_limits<float>::quiet_NaN(), 0}, {-100, 0}, 0, 0.25f, false);
    // Comparisons with NaN are false, so a plain test for being close enough would not end the
    // glide.
    EXPECT_TRUE(f.arrived);
    EXPECT_EQ(f.position.x, -100);
}

class PagedScrollDrag : public uitest::UiFixture {
protected:
    // A pager on an image whose graphic takes hits unless told otherwise, with a content rect at (5, 0).
    engine::ScrollRect* Pager(bool takesHits = true) {
        // Builds a fresh canvas and pager on each call, so a test that needs one pager through a
        // whole drag must keep the pointer. The content's offset of 5 tells a recorded start
        // position apart from a zero default.
        engine::Image* image = MakeImage("Pager", MakeCanvas("Canvas"), {0, 0}, {400, 300});
        image->SetRaycastTarget(takesHits);
        auto* pager = image->gameObject()->AddComponent<engine::ScrollRect>();
        pager->content = MakeImage("Content", image, {5, 0}, {800, 300})->rectTransform();
        return pager;
    }
    engine::PointerEventData Event(engine::PointerEventData::InputButton button = engine::PointerEventData::InputButton::Left) {
        engine::PointerEventData e(nullptr);
        e.button = button;
        return e;
    }
};

TEST_F(PagedScrollDrag, OnlyALeftButtonDragOnAHitTakingPagerIsFollowed) {
    PagedScrollSnap::Drag refused;
    EXPECT_FALSE(refused.Begin(*Pager(false), Event())) << "a graphic that takes no hits";
    EXPECT_FALSE(refused.Begin(*Pager(), Event(engine::PointerEventData::InputButton::Right))) << "the right button";
    // Neither refusal may leave the drag half started, or the End that follows would be accepted.
    EXPECT_FALSE(refused.active);
    EXPECT_FALSE(refused.End(*Pager(), Event())) << "a release without a drag ends nothing";

    engine::ScrollRect* pager = Pager();
    PagedScrollSnap::Drag drag;
    ASSERT_TRUE(drag.Begin(*pager, Event()));
    EXPECT_TRUE(drag.active);
    EXPECT_TRUE(drag.pointerIn);
    EXPECT_EQ(drag.contentStart, Vector2(5, 0));
    // The pointer is still inside, so the move is followed although the last argument does not ask
    // for moves from outside.
    EXPECT_TRUE(drag.Move(*pager, Event(), false));
    EXPECT_TRUE(drag.End(*pager, Event()));
    EXPECT_FALSE(drag.active);
    EXPECT_FALSE(drag.End(*pager, Event())) << "a second release ends nothing";
}

TEST_F(PagedScrollDrag, APointerThatLeftIsFollowedOnlyWhenAskedAndAFocusLossHandsBackTheLastMove) {
    engine::ScrollRect* pager = Pager();
    PagedScrollSnap::Drag drag;
    ASSERT_TRUE(drag.Begin(*pager, Event()));
    // A position away from the origin shows later that this very move was handed back.
    engine::PointerEventData moved = Event();
    moved.position = {30, 40};
    drag.pointerIn = false; // the pointer left the pager
    EXPECT_FALSE(drag.Move(*pager, moved, false));
    EXPECT_FALSE(drag.last) << "a move that is not followed is not remembered";
    EXPECT_TRUE(drag.Move(*pager, moved, true));
    // Set again so that the final check proves LoseFocus cleared it.
    drag.pointerIn = true;
    const auto last = drag.LoseFocus();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->position, Vector2(30, 40));
    EXPECT_FALSE(drag.pointerIn);
}

} // namespace

