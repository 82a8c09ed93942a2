// Sprite drag and drop driven by the mouse frame by frame over 2D colliders, seen by the touch fixture's
// orthographic camera (108 pixels a world unit, world origin at the screen centre).
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SortingLayer.h"
#include "tests/support/LogCapture.h"
#include "tests/toolkit/TouchTestSupport.h"
#include "toolkit/touch/InputTool.h"
#include "toolkit/touch/SpriteDrag.h"

using namespace engine;
using touchtest::TouchFixture;

namespace {

using Names = std::vector<std::string>;

// Takes the hover, hover-out and drop messages with what came with them.
class DropRecorder : public Component {
public:
    // One message as received. The defaults are values no real argument leaves behind: an empty
    // collider list gives found 0, not -1, and an argument of some third type leaves object null,
    // found -1 and bare false, so a wrong payload cannot pass for a missing one.
    struct Entry {
        std::string method;
        SceneObject* object = nullptr; // the dragged object, for the objects under it
        int found = -1;                // how many colliders, for the dragged object
        bool bare = false;             // no argument
    };
    bool OnMessage(const std::string& method, const std::any& argument) override {
        Entry e{method};
        // The pointer form of any_cast answers null on a type mismatch instead of throwing, so the
        // payload types can be tried in turn. The match is exact: a pointer to another object type
        // would not be taken for a SceneObject*.
        if (const auto* o = std::any_cast<SceneObject*>(&argument)) e.object = *o;
        else if (const auto* v = std::any_cast<std::vector<Collider2D*>>(&argument)) e.found = static_cast<int>(v->size());
        else e.bare = !argument.has_value();
        entries.push_back(e);
        return true;
    }
    Names Methods() const {
        Names out;
        for (const Entry& e : entries) out.push_back(e.method);
        return out;
    }
    // Zero for a name that never arrived, so tests can also use it to check that a message was not
    // sent.
    int Count(const std::string& method) const {
        int n = 0;
        for (const Entry& e : entries) n += e.method == method;
        return n;
    }
    std::vector<Entry> entries;
};

class SpriteDragTest : public TouchFixture {
protected:
    // Builds the card at the world origin without stepping a frame. The components start in the
    // first Frame() of a test, which is why tests set the options on `drag` before that call.
    SpriteDragTest() {
        // The fixture's own objects are switched off because the tests count colliders: a stray
        // one under the card would change `found` or take the first hit.
        flat->SetActive(false);
        box->SetActive(false);
        dragLayer = SortingLayer::Add("Drag");
        card = SceneObject::Create("Card");
        // A unit square about the origin, from -0.5 to 0.5 on both axes: presses at 0.2 or 0.4 hit
        // it and one at (2, 2) misses.
        card->AddComponent<BoxCollider2D>()->size = Vector2(1, 1);
        cardSprite = card->AddComponent<SpriteRenderer>();
        cardSprite->sortingOrder = 5;
        SceneObject* shadow = SceneObject::Create("Shadow");
        // A child with its own renderer, one order below the card, shows that sorting changes
        // reach the children and keep the relative order: 5 and 4 become 15 and 14 with a change
        // of 10.
        shadow->SetParent(card, false);
        shadowSprite = shadow->AddComponent<SpriteRenderer>();
        shadowSprite->sortingOrder = 4;
        cardLog = card->AddComponent<DropRecorder>();
        drag = card->AddComponent<SpriteDrag>();
        Watch(drag);
    }
    // Writes the one-off notifications of `d` into `events` in the order they come, so a test can
    // compare the whole sequence at once. The drag notification repeats while the drag lasts, so
    // it goes into a counter instead of filling the list.
    void Watch(SpriteDrag* d) {
        auto note = [this](const char* name) {
            // The name is captured as a bare pointer, which holds because the callers pass string
            // literals. The captured `this` is the fixture, so the handlers must not fire after it
            // is gone.
            return [this, name](SpriteDrag*) { events.push_back(name); };
        };
        d->OnPrevBeginDragAction.Add(note("prev"));
        d->OnBeginDragAction.Add(note("begin"));
        d->OnDragAction.Add([this](SpriteDrag*) { ++drags; });
        d->OnEndDragAction.Add(note("end"));
        d->OnTweenStartAction.Add(note("tweenStart"));
        d->OnTweenBackAction.Add(note("tweenBack"));
    }
    // A drop target whose collider is centred on `at`: with the default size, a bin at x = 3
    // covers x from 2 to 4.
    SceneObject* Bin(const std::string& name, Vector3 at, Vector2 size = Vector2(2, 2)) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetPosition(at);
        o->AddComponent<BoxCollider2D>()->size = size;
        return o;
    }
    // From world to pixels: at 108 pixels a unit, 0.2 units to the right of the origin is 21.6
    // pixels to the right of the screen centre. The depth is dropped, since the mouse has none.
    Vector2 Screen(Vector3 world) const {
        Vector3 s = camera->WorldToScreenPoint(world);
        return Vector2(s.x, s.y);
    }
    // Steps the press frame and no more. The drag does not begin here but in the next frame with
    // the button still held, so a test can still change the pointer or the options in between.
    void PressAt(Vector3 world) {
        InputSimulator::PressMouse(Screen(world));
        Frame();
    }
    // Pressed and held one frame: the drag has begun with the grab offset of this point.
    void Grab(Vector3 world) {
        PressAt(world);
        Frame();
    }
    // The pointer jumps at once, but the dragged object closes in on it over the frames, by a
    // follow factor that takes 70 frames to reach 1. Tests that need the final position therefore
    // pass 80 frames, and those that need the card on its way pass a few.
    void MoveTo(Vector3 world, int frames = 1) {
        InputSimulator::MoveMouse(Screen(world));
        Frame(frames);
    }
    // The release is handled in the frame stepped here, so its notifications and the undone look
    // can be checked straight after the call.
    void Release() {
        InputSimulator::ReleaseMouse();
        Frame();
    }
    // Answers a copy, so a position saved before a step can be compared with the one after it.
    Vector3 CardAt() const { return card->transform()->position(); }

    test_support::LogCapture capture;
    int dragLayer = 0;
    // A plain pointer, as are those to its components below: they dangle once the card is
    // destroyed, so the destroying cases hold a Ref and ask that instead.
    SceneObject* card = nullptr;
    SpriteRenderer* cardSprite = nullptr;
    SpriteRenderer* shadowSprite = nullptr;
    DropRecorder* cardLog = nullptr;
    SpriteDrag* drag = nullptr;
    Names events;
    int drags = 0;
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(SpriteDragTest, APressReleasedTheNextFrameRaisesNothing) {
    // Starts the components before the first input; the same opening step is in the tests below.
    Frame();
    PressAt(Vector3(0.2f, 0, 0));
    EXPECT_FALSE(drag->isDragging());
    // The press took one frame and the release takes the next, so no frame passes with the button
    // simply held, and that is what would begin a drag.
    Release();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(drags, 0);
    ExpectNear(CardAt(), Vector3::zero);

    // One frame held after the press is a drag.
    PressAt(Vector3(0.2f, 0, 0));
    Frame();
    EXPECT_TRUE(drag->isDragging());
    // The press position is kept in screen pixels, not in world units.
    EXPECT_EQ(drag->mousePressPosition().x, Screen(Vector3(0.2f, 0, 0)).x);
    Release();
    EXPECT_EQ(events, (Names{"prev", "begin", "end"}));
    // Press, one held frame and release together give a single drag notification.
    EXPECT_EQ(drags, 1);
}

struct TopCase {
    const char* name;
    // When true, the press counts if the dragged object's collider is the first one hit; when
    // false, it is enough that it is among the hits.
    bool dragIgnoreTop;
    bool drags;
};

class SpriteDragTopTest : public SpriteDragTest, public ::testing::WithParamInterface<TopCase> {};

TEST_P(SpriteDragTopTest, AnotherColliderFirstUnderThePress) {
    drag->dragIgnoreTop = GetParam().dragIgnoreTop;
    // The cover spans x from -0.2 to 0.8 and the card from -0.5 to 0.5, so the press at 0.1 lies
    // on both and the depth alone decides which comes first.
    Bin("Cover", Vector3(0.3f, 0, -1), Vector2(1, 1)); // nearer the camera: the first hit
    Frame();
    PressAt(Vector3(0.1f, 0, 0));
    MoveTo(Vector3(1, 1, 0), 3);
    EXPECT_EQ(drag->isDragging(), GetParam().drags);
    Release();
    // Without a drag there must be no notification at all, not even "prev".
    EXPECT_EQ(!events.empty(), GetParam().drags);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteDragTopTest,
                         ::testing::Values(TopCase{"OnlyTheFirstHitCounts", true, false},
                                           TopCase{"AnyHitCounts", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteDragTest, APressOutsideTheSpriteOrOverUiStartsNothing) {
    Frame();
    PressAt(Vector3(2, 2, 0));
    // The pointer enters the card with the button already down. That must not begin a drag: what
    // counts is where the press happened.
    MoveTo(Vector3(0, 0, 0), 2);
    Release();
    // No canvas exists in this test; the flag alone tells the component that the pointer is on UI.
    // The press after it lands on the card, so the flag is what stops the drag.
    InputTool::SetIsOnUI(true);
    PressAt(Vector3(0, 0, 0));
    MoveTo(Vector3(1, 0, 0), 2);
    Release();
    EXPECT_TRUE(events.empty());
    ExpectNear(CardAt(), Vector3::zero);
}

struct UiCase {
    const char* name;
    bool dragCheckUiCanvas;
    bool drags;
};

class SpriteDragUiTest : public SpriteDragTest, public ::testing::WithParamInterface<UiCase> {};

TEST_P(SpriteDragUiTest, APressOverACanvasCountsOnlyWhenUiIsNotChecked) {
    // A static setting, so it holds for every SpriteDrag and not for `drag` alone.
    SpriteDrag::SetDragCheckUiCanvas(GetParam().dragCheckUiCanvas);
    MakeEventSystem();
    Canvas* canvas = MakeCanvas("Overlay");
    // Subtracting (960, 540) turns the screen position, counted from the corner, into one counted
    // from the centre. The panel's 200 pixels are more than the card's 108, so the press at the
    // card's middle is over both.
    MakeImage("Panel", canvas, Screen(Vector3::zero) - Vector2(960, 540), {200, 200});
    Frame();
    Grab(Vector3(0, 0, 0));
    MoveTo(Vector3(1, 0, 0), 80);
    EXPECT_EQ(drag->isDragging(), GetParam().drags);
    // Grabbed at its own origin, the card has no offset to the pointer and ends exactly where the
    // pointer is.
    ExpectNear(CardAt(), GetParam().drags ? Vector3(1, 0, 0) : Vector3::zero);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteDragUiTest,
                         ::testing::Values(UiCase{"Checked", true, false}, UiCase{"NotChecked", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteDragTest, ALateVetoBeginsTheDragLaterWithTheLastAnswerCounting) {
    int asked = 0;
    drag->DragValidCheckEvent.Add([] { return true; }); // an earlier answer does not count
    // Added last, so its answer decides: false for the first three questions and true for the
    // fourth. If one true answer were enough, the handler above would let the drag begin in the
    // first held frame.
    drag->DragValidCheckEvent.Add([&] { return ++asked > 3; });
    Frame();
    // The press frame asks nothing. If it did, the third pass of the loop would be the fourth
    // question and the drag would begin one frame too early.
    PressAt(Vector3(0, 0, 0));
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_FALSE(drag->isDragging());
        EXPECT_FALSE(drag->canDrag());
    }
    // A refused beginning is silent: "prev" too waits until the check has passed.
    EXPECT_TRUE(events.empty());
    Frame();
    EXPECT_TRUE(drag->isDragging());
    EXPECT_TRUE(drag->canDrag());
    EXPECT_EQ(events, (Names{"prev", "begin"}));
    EXPECT_EQ(asked, 4);
    Frame(2);
    EXPECT_EQ(asked, 4); // asked only until the drag began
}

TEST_F(SpriteDragTest, HoverOutEveryFrameAndNoDropOverNothing) {
    drag->sendHoverEvent = true;
    card->layer = 8;
    // Takes layer 8 out of the mask, and with it the card's own collider. Otherwise the card would
    // find itself under its own trigger and get OnHover in place of OnHoverOut.
    drag->dropRayCastMask = ~(1 << 8);
    Frame();
    PressAt(Vector3(0, 0, 0));
    // Five frames give five messages: the first of these moves is the held frame that begins the
    // drag, and it already reports.
    for (int i = 1; i <= 5; ++i) MoveTo(Vector3(0.3f * i, 0, 0));
    EXPECT_EQ(cardLog->Methods(), (Names(5, "OnHoverOut")));
    EXPECT_TRUE(cardLog->entries.front().bare);
    Release();
    EXPECT_EQ(cardLog->Count("OnDrop"), 0);
    EXPECT_EQ(cardLog->Count("OnHoverOut"), 5); // none at the release
}

struct BottomCase {
    const char* name;
    // When true, the first collider found is the one that hears the messages; when false, all
    // those found do. The count handed to the dragged object is not cut down by it: the case where
    // the card hides the bin still finds 2.
    bool dropIgnoreBottom;
    // The camera looks along +z, so -1 puts the bin in front of the card.
    float binZ;     // the card lies at 0; equal depths answer in enabling order, the card's first
    bool binHears;
    // The card's own collider is counted too: 2 is the card and the bin, 1 the card alone.
    int found;      // colliders found at the drop
};

class SpriteDragBottomTest : public SpriteDragTest, public ::testing::WithParamInterface<BottomCase> {};

TEST_P(SpriteDragBottomTest, HoverAndDropGoToWhatLiesUnderTheObject) {
    const BottomCase& c = GetParam();
    drag->sendHoverEvent = true;
    drag->dropIgnoreBottom = c.dropIgnoreBottom;
    SceneObject* bin = Bin("Bin", Vector3(3, 0, c.binZ));
    auto* binLog = bin->AddComponent<DropRecorder>();
    Frame();
    PressAt(Vector3(0, 0, 0));
    MoveTo(Vector3(0.5f, 0, 0)); // still beside the bin: the card alone is found
    EXPECT_EQ(binLog->entries.size(), 0u);
    ASSERT_EQ(cardLog->entries.size(), 1u);
    EXPECT_EQ(cardLog->entries[0].method, "OnHover");
    EXPECT_EQ(cardLog->entries[0].found, 1);
    // The drag began in a frame where the pointer had already left the pressed point, so the grab
    // offset is no round number. Following by the origin makes the end position exactly (3, 0, 0),
    // in the middle of the bin.
    drag->isDragOriginPoint = true; // from here the card's origin sits on the pointer
    MoveTo(Vector3(3, 0, 0), 80);
    ExpectNear(CardAt(), Vector3(3, 0, 0));
    Release();

    EXPECT_EQ(cardLog->entries.back().method, "OnDrop");
    EXPECT_EQ(cardLog->entries.back().found, c.found);
    if (c.binHears) {
        EXPECT_GT(binLog->Count("OnHover"), 0);
        EXPECT_EQ(binLog->Count("OnDrop"), 1);
        // The drop is the last message the bin gets, and it carries the dragged object, not the
        // bin itself.
        EXPECT_EQ(binLog->entries.back().object, card);
    } else {
        // Neither hover nor drop reaches it, although the card was held over it in x and y.
        EXPECT_TRUE(binLog->entries.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteDragBottomTest,
                         ::testing::Values(BottomCase{"OwnColliderFirstHidesTheRest", true, 0.0f, false, 2},
                                           BottomCase{"TheBinFirst", true, -1.0f, true, 2},
                                           BottomCase{"AllOfThem", false, 0.0f, true, 2},
                                           BottomCase{"BeyondTheDepthLimits", false, 150.0f, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A trigger shape and whether it reaches the small bin at (0.9, 0.9). The fields a shape does not
// use hold arbitrary values, such as the radius in the Point case.
struct ShapeCase {
    const char* name;
    SpriteDrag::TriggerType type;
    float radius;
    Vector2 range;
    float turn; // degrees of the trigger about z
    bool binHears;
};

class SpriteDragShapeTest : public SpriteDragTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(SpriteDragShapeTest, TheTriggerShapeDecidesWhatLiesUnder) {
    const ShapeCase& c = GetParam();
    drag->sendHoverEvent = true;
    // The card's own collider is found as well, at the same depth and before the bin. With the
    // option on it would hide the bin for all shapes and the cases would show nothing.
    drag->dropIgnoreBottom = false;
    drag->triggerType = c.type;
    drag->triggerRadius = c.radius;
    drag->triggerRange = c.range;
    // The trigger position defaults to the card's own transform, so turning the card turns the
    // range with it.
    card->transform()->SetEulerAngles(Vector3(0, 0, c.turn));
    // Covers 0.8 to 1.0 on both axes; its nearest corner is about 1.13 from the card's centre.
    auto* binLog = Bin("Bin", Vector3(0.9f, 0.9f, 0), Vector2(0.2f, 0.2f))->AddComponent<DropRecorder>();
    Frame();
    PressAt(Vector3(0, 0, 0));
    // One held frame with an unmoved pointer: the card stays at the origin and one hover message
    // at most is sent.
    Frame();
    EXPECT_EQ(binLog->Count("OnHover"), c.binHears ? 1 : 0);
}

// The sizes count from the centre. A circle of 1.3 passes the corner at 1.13 and one of 0.5 does
// not; a range of 1 passes 0.8 on both axes. The flat range lies along x and misses, but turned by
// 45 degrees its end is at 1.3 x 0.707 = 0.92 on both axes, inside the bin.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteDragShapeTest,
    ::testing::Values(ShapeCase{"Point", SpriteDrag::TriggerType::Point, 0.5f, Vector2(0.5f, 0.5f), 0, false},
                      ShapeCase{"SmallCircle", SpriteDrag::TriggerType::Circle, 0.5f, Vector2(), 0, false},
                      ShapeCase{"LargeCircle", SpriteDrag::TriggerType::Circle, 1.3f, Vector2(), 0, true},
                      ShapeCase{"SmallRange", SpriteDrag::TriggerType::Range, 0, Vector2(0.5f, 0.5f), 0, false},
                      ShapeCase{"LargeRange", SpriteDrag::TriggerType::Range, 0, Vector2(1, 1), 0, true},
                      ShapeCase{"FlatRange", SpriteDrag::TriggerType::Range, 0, Vector2(1.3f, 0), 0, false},
                      ShapeCase{"FlatRangeTurned", SpriteDrag::TriggerType::Range, 0, Vector2(1.3f, 0), 45, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteDragTest, TheFollowFactorStartsAt031AndReaches1After70Frames) {
    // With the grab offset in force, a pointer resting on the grabbed point would not move the
    // card, and the factor could not be read from its position.
    drag->isDragOriginPoint = true;
    Frame();
    PressAt(Vector3(0.4f, 0, 0));
    Frame();
    // The first held frame covers 0.31 of the 0.4 units between the card and the pointer: 0.124.
    EXPECT_NEAR(CardAt().x, 0.31f * 0.4f, 1e-4f);
    // With the frame above this makes 70. From here on a single frame must bring the card all the
    // way, which the moves below check with one frame each.
    Frame(69);
    MoveTo(Vector3(2, 1, 0));
    ExpectNear(CardAt(), Vector3(2, 1, 0), 1e-4f);
    // Added to the pointer's world position: (-1, 0) plus (0, 1) gives (-1, 1).
    drag->dragOffset = Vector2(0, 1);
    MoveTo(Vector3(-1, 0, 0));
    ExpectNear(CardAt(), Vector3(-1, 1, 0), 1e-4f);
}

TEST_F(SpriteDragTest, TheGrabbedPointStaysUnderThePointer) {
    Frame();
    Grab(Vector3(0.4f, 0.2f, 0));
    // The card was grabbed 0.4 right of and 0.2 above its origin, so its origin must end that much
    // left of and below the pointer: (2.4 - 0.4, 1.2 - 0.2) = (2, 1).
    MoveTo(Vector3(2.4f, 1.2f, 0), 80);
    ExpectNear(CardAt(), Vector3(2, 1, 0), 1e-4f);
    Release();
    ExpectNear(CardAt(), Vector3(2, 1, 0), 1e-4f); // no return without releaseAutoBack
}

TEST_F(SpriteDragTest, TheDragLookAndItsUndoing) {
    drag->dragChangeScale = 1.5f;
    drag->dragChangeRotate = 30;
    drag->dragOffsetZ = -2;
    drag->dragSortLayerName = "Drag";
    drag->dragChangeOrder = 10;
    Frame();
    PressAt(Vector3(0, 0, 0));
    // Depth, layer and order change in full in the frame that begins the drag; scale and rotation
    // are tweened. The times noted below count from this frame at 60 frames a second.
    Frame();
    EXPECT_NEAR(CardAt().z, -2.0f, 1e-4f);
    EXPECT_EQ(cardSprite->sortingLayerID, dragLayer);
    EXPECT_EQ(shadowSprite->sortingLayerID, dragLayer);
    EXPECT_EQ(cardSprite->sortingOrder, 15);
    EXPECT_EQ(shadowSprite->sortingOrder, 14);
    Frame(7);
    EXPECT_GT(card->transform()->localScale().x, 1.1f);
    EXPECT_LT(card->transform()->localScale().x, 1.5f);
    Frame(8); // 0.25 s
    EXPECT_NEAR(card->transform()->localScale().x, 1.5f, 1e-4f);
    // The rotation takes longer than the scale, so it must still be short of 30 degrees here.
    EXPECT_LT(card->transform()->localEulerAngles().z, 29.9f);
    Frame(9); // 0.4 s
    EXPECT_NEAR(card->transform()->localEulerAngles().z, 30.0f, 1e-3f);

    // Depth and sorting come back in the release frame, scale and rotation by tweens again. None
    // of it needs releaseAutoBack, which is about the position.
    Release();
    EXPECT_NEAR(CardAt().z, 0.0f, 1e-4f);
    EXPECT_EQ(cardSprite->sortingLayerName(), "Default");
    EXPECT_EQ(cardSprite->sortingOrder, 5);
    EXPECT_EQ(shadowSprite->sortingOrder, 4);
    Frame(15);
    EXPECT_NEAR(card->transform()->localScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(card->transform()->localEulerAngles().z, 0.0f, 1e-3f);
}

struct BackCase {
    const char* name;
    SpriteDrag::DragBackEffect effect;
    bool tweened;   // disabled until the tween ends
    bool destroyed; // the card is gone at the end
};

class SpriteDragBackTest : public SpriteDragTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(SpriteDragBackTest, EachReturnEffectWithItsEvents) {
    const BackCase& c = GetParam();
    drag->releaseAutoBack = true;
    drag->backEffect = c.effect;
    drag->dragChangeOrder = 10;
    // Holds the card weakly: it reads null once the card is destroyed, when `card` itself may no
    // longer be used.
    Ref<SceneObject> cardRef(card);
    bool destroyedBeforeTweenBack = false;
    // Records whether destruction had already been requested when the tween-back notification
    // came; the card must still exist then for the handler to ask it.
    drag->OnTweenBackAction.Add([&](SpriteDrag*) { destroyedBeforeTweenBack = card->IsDestroyRequested(); });
    Frame();
    Grab(Vector3(0, 0, 0));
    MoveTo(Vector3(2, 1, 0), 80);
    const Vector3 released = CardAt();
    // Makes sure the card is far from its start, so that the checks of its return cannot pass by
    // accident.
    ASSERT_GT(released.x, 1.9f);
    Release();
    // "tweenStart" comes before "end", and it comes for the effects without a tween too.
    EXPECT_EQ(events, (Names{"prev", "begin", "tweenStart", "end"}));
    using E = SpriteDrag::DragBackEffect;

    if (c.effect == E::Destroy) {
        EXPECT_EQ(cardRef.Get(), nullptr);
        // Forty frames, about 0.67 s, outlast the default return time of 0.5 s, so a late
        // notification would have shown by now.
        Frame(40);
        EXPECT_EQ(events.back(), "end"); // never a tween-back
        return;
    }
    if (!c.tweened) {
        ExpectNear(CardAt(), Vector3::zero); // back at once
        EXPECT_EQ(cardSprite->sortingOrder, 5);
        EXPECT_TRUE(drag->enabled());
        Frame(40);
        EXPECT_EQ(events.back(), "end");
        return;
    }
    EXPECT_FALSE(drag->enabled());
    EXPECT_FALSE(drag->canDrag());
    if (c.effect == E::TweenScale) {
        // For this effect the position jumps back at once and only the scale is animated.
        ExpectNear(CardAt(), Vector3::zero);
        EXPECT_LT(card->transform()->localScale().x, 0.5f); // grows again from nothing
    }
    if (c.effect == E::FadeOutDestroy) {
        ASSERT_NE(card->GetComponent<CanvasGroup>(), nullptr);
    }
    // Half of the 0.5 s return. Linear easing puts the card about halfway, near x = 1, and the
    // fading group near an alpha of 0.5.
    Frame(15);
    if (c.effect == E::TweenPosition) {
        EXPECT_GT(CardAt().x, 0.5f);
        EXPECT_LT(CardAt().x, released.x - 0.5f);
    }
    if (c.effect == E::FadeOutDestroy) {
        EXPECT_NEAR(card->GetComponent<CanvasGroup>()->alpha(), 0.5f, 0.05f);
    }
    // A press meanwhile starts nothing: the component reads no input.
    PressAt(CardAt());
    MoveTo(CardAt() + Vector3(1, 0, 0), 3);
    // Not Release(), which would step a frame of its own: the release goes into the first of the
    // twelve frames below. With the 15, 1 and 3 before, they make 31 frames, one more than the
    // tween needs.
    InputSimulator::ReleaseMouse();
    Frame(12); // 0.5 s after the release
    EXPECT_EQ(events.back(), "tweenBack");
    EXPECT_EQ(std::count(events.begin(), events.end(), "begin"), 1);
    if (c.destroyed) {
        EXPECT_TRUE(destroyedBeforeTweenBack);
        // A requested destruction may still be pending in the frame that raised the notification;
        // one more frame carries it out.
        Frame();
        EXPECT_EQ(cardRef.Get(), nullptr);
        return;
    }
    EXPECT_TRUE(drag->enabled());
    EXPECT_TRUE(drag->canDrag());
    ExpectNear(CardAt(), Vector3::zero);
    ExpectNear(card->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(cardSprite->sortingOrder, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteDragBackTest,
    ::testing::Values(BackCase{"None", SpriteDrag::DragBackEffect::None, false, false},
                      BackCase{"Immediately", SpriteDrag::DragBackEffect::Immediately, false, false},
                      BackCase{"TweenPosition", SpriteDrag::DragBackEffect::TweenPosition, true, false},
                      BackCase{"TweenScale", SpriteDrag::DragBackEffect::TweenScale, true, false},
                      BackCase{"ScaleDestroy", SpriteDrag::DragBackEffect::ScaleDestroy, true, true},
                      BackCase{"FadeOutDestroy", SpriteDrag::DragBackEffect::FadeOutDestroy, true, true},
                      BackCase{"Destroy", SpriteDrag::DragBackEffect::Destroy, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteDragTest, CanDragFalseMidDragStopsFollowingAndRestoresNothing) {
    drag->dragOffsetZ = -2;
    drag->dragChangeOrder = 10;
    Frame();
    PressAt(Vector3(0, 0, 0));
    MoveTo(Vector3(1, 0, 0), 3);
    // Ends the drag without treating it as a release: the following stops at once, but nothing is
    // notified and the look stays, unlike the loss of focus in the next test.
    drag->SetCanDrag(false);
    EXPECT_FALSE(drag->isDragging());
    const Vector3 stopped = CardAt();
    const int dragsSoFar = drags;
    MoveTo(Vector3(2, 1, 0), 3);
    ExpectNear(CardAt(), stopped);
    EXPECT_EQ(drags, dragsSoFar);
    Release();
    EXPECT_EQ(events, (Names{"prev", "begin"})); // no end
    EXPECT_NEAR(CardAt().z, -2.0f, 1e-4f);
    EXPECT_EQ(cardSprite->sortingOrder, 15);
}

TEST_F(SpriteDragTest, LosingFocusReleases) {
    drag->dragOffsetZ = -2;
    Frame();
    PressAt(Vector3(0, 0, 0));
    MoveTo(Vector3(1, 0, 0), 3);
    // The release is handled inside this call, without a frame, so the notifications can be
    // checked on the next line.
    rt.SetFocus(false);
    EXPECT_EQ(events, (Names{"prev", "begin", "end"}));
    EXPECT_FALSE(drag->isDragging());
    EXPECT_NEAR(CardAt().z, 0.0f, 1e-4f);
    const Vector3 left = CardAt();
    MoveTo(Vector3(2, 1, 0), 3); // the button still held: the press is over
    ExpectNear(CardAt(), left);
    rt.SetFocus(false); // nothing in progress
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(SpriteDragTest, ATargetWithoutASpriteRendererLogsOnceAndDragsWithoutSorting) {
    SceneObject* plain = SceneObject::Create("Plain");
    plain->transform()->SetPosition(Vector3(-3, 0, 0));
    plain->AddComponent<BoxCollider2D>()->size = Vector2(1, 1);
    auto* plainDrag = plain->AddComponent<SpriteDrag>();
    plainDrag->dragSortLayerName = "Drag";
    plainDrag->dragChangeOrder = 3;
    Frame();
    // The second round shows that the error is logged once and not for each drag, and that the
    // component still works after it. Two moves of 0.5 take the object from -3 to -2.
    for (int round = 0; round < 2; ++round) {
        Grab(plain->transform()->position());
        MoveTo(plain->transform()->position() + Vector3(0.5f, 0, 0), 80);
        Release();
    }
    EXPECT_NEAR(plain->transform()->position().x, -2.0f, 1e-3f);
    auto errors = capture.Texts({LogType::Error});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Plain"), std::string::npos);
}

TEST_F(SpriteDragTest, DefaultsAndTheStartValues) {
    EXPECT_TRUE(SpriteDrag::dragCheckUiCanvas());
    EXPECT_EQ(drag->onHoverMethodName, "OnHover");
    EXPECT_EQ(drag->onHoverOutMethodName, "OnHoverOut");
    EXPECT_EQ(drag->onDropMethodName, "OnDrop");
    EXPECT_FLOAT_EQ(drag->backDuring, 0.5f);
    EXPECT_EQ(drag->tweenEase, Ease::Linear);
    EXPECT_EQ(drag->dragRayCastMask, -1);
    // Position and scale are set before the component starts, since it takes its start values
    // then.
    card->transform()->SetPosition(Vector3(1, 1, 0));
    card->transform()->SetLocalScale(Vector3(2, 2, 2));
    Frame(); // starts
    // The test assigned none of these references; after the start they point to the object's own
    // transform and the fixture's camera.
    EXPECT_EQ(drag->dragTarget.Get(), card->transform());
    EXPECT_EQ(drag->triggerPos.Get(), card->transform());
    EXPECT_EQ(drag->rayCastCamera.Get(), camera);
    EXPECT_EQ(drag->dragSortLayerName, "Default");
    card->transform()->SetPosition(Vector3(-2, 0, 0));
    card->transform()->SetLocalScale(Vector3(1, 1, 1));
    card->transform()->SetLocalEulerAngles(Vector3(0, 0, 40));
    // Trigger and drag target are the same transform here, so there is nothing between them
    // wherever the card is.
    ExpectNear(drag->orginToTriggerOffset(), Vector3::zero);
    drag->BackPosition(); // before any drag: back to the start values
    ExpectNear(CardAt(), Vector3(1, 1, 0));
    ExpectNear(card->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(events, (Names{"tweenStart"}));
    card->transform()->SetPosition(Vector3(-2, 0, 0));
    card->transform()->SetLocalScale(Vector3(1, 1, 1));
    // These three put the stored start values back on the object; they do not take its present
    // state as a new default. The card goes from (-2, 0, 0) back to (1, 1, 0).
    drag->SetDefaultPosition();
    drag->SetDefaultScale();
    drag->SetDefaultRotation();
    ExpectNear(CardAt(), Vector3(1, 1, 0));
    ExpectNear(card->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_NEAR(card->transform()->localEulerAngles().z, 0.0f, 1e-3f);
}

} // namespace
