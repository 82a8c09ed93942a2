// The story guest's status machine on a simulated clock: the screen classes, every transition with what it
// does, the timers' round without an answer, the outfit loads and the return from the dress-up scene.
#include <functional>

#include "core/services/FrameActionScheduler.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/TrackEntry.h"
#include "engine/tween/Tweens.h"

#include "tests/boutique/story/StoryGuestFixture.h"

namespace {

using namespace storytest;

// Runs the story guest through its statuses at 60 frames per simulated second and checks its
// place, touch, dialog, sounds and callbacks. Writing StoryGuestStatusValue plants a starting
// status without side effects. SetStoryGuestStatus, a completed outfit, a button or a timer then
// causes the real transition. What a status does depends on the one before it, so the tables name
// both. Tables that share one guest must restore what the previous row changed.
class StoryGuestTest : public StoryGuestFixture {};

struct ScreenCase {
    int width;
    int height;
    // Also serves as the index into the two-entry slide pose lists.
    StoryGuest::EScreenSize size;
    float scale;
};

// Wide does not mean landscape: 1536 x 2048 (width / height 0.75) still counts as wide, while 1080
// x 1920 (0.5625) is narrow.
TEST_F(StoryGuestTest, TheScreenShapeChoosesThePosesAndTheScale) {
    const std::vector<ScreenCase> cases = {
        {1024, 768, StoryGuest::EScreenSize::Wide, 0.8f},
        {1536, 2048, StoryGuest::EScreenSize::Wide, 0.8f},
        {1080, 1920, StoryGuest::EScreenSize::Narrow, 1.0f},
    };
    MakeScene();
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The resolution must be set before SetActive wakes the guest, because the screen class
        // and the scale are checked straight after waking.
        Screen::SetResolution(c.width, c.height);
        BuildGuest();
        // The fixture gives both entries the same start, so they are made different here to show
        // which one was picked.
        guest->SlideStartLocalPoses = {Vector3(-20, 0, 0), Vector3(-30, 0, 0)};
        guest->gameObject()->SetActive(true);
        EXPECT_EQ(guest->ScreenSize(), c.size);
        EXPECT_EQ(guest->transform()->localScale(), Vector3(c.scale, c.scale, c.scale));
        guest->SetStoryGuestStatus(Status::Delay);
        EXPECT_EQ(guest->transform()->localPosition(), guest->SlideStartLocalPoses[static_cast<std::size_t>(c.size)]);
        Object::Destroy(guest->gameObject());
        Frame();
    }
}

// The order matters twice: types are compared by position in the map, and within a type the first
// layer takes an item's first path and the "_s" layer its second. Seven types have two layers and
// four have one, which makes the 18 layers.
TEST_F(StoryGuestTest, WakingMapsTheLayersHidesTheBagAndClosesTheDialog) {
    MakeGuest();
    const std::vector<std::pair<ItemType, std::vector<std::string>>> expected = {
        {ItemType::Dress, {"Dress", "Dress_s"}},     {ItemType::Clothes, {"Clothes", "Clothes_s"}},
        {ItemType::Pants, {"Pants", "Pants_s"}},     {ItemType::Coat, {"Coat", "Coat_s"}},
        {ItemType::Shoes, {"Shoes"}},                {ItemType::Hair, {"Hair", "Hair_s"}},
        {ItemType::Headwear, {"Headwear", "Headwear_s"}}, {ItemType::Handwear, {"Handwear", "Handwear_s"}},
        {ItemType::Necklace, {"Necklace"}},          {ItemType::Earring, {"Earring"}},
        {ItemType::Makeup, {"Makeup"}}};
    const auto& map = guest->SpriteRendererDic();
    ASSERT_EQ(map.Count(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(map.At(i).key, expected[i].first);
        ASSERT_EQ(map.At(i).value.size(), expected[i].second.size());
        for (std::size_t j = 0; j < expected[i].second.size(); ++j)
            EXPECT_EQ(map.At(i).value[j].Get(), layers[expected[i].second[j]]) << expected[i].second[j];
    }
    // These are the places the dress layers had on waking. Trim offsets are added to them later,
    // so they must not follow the layers.
    EXPECT_EQ(guest->DressOriginLocalPoses, (std::vector<Vector3>{Vector3(0, 1, -0.1f), Vector3(0, 1, 0.1f)}));
    EXPECT_FALSE(guest->PackBagSkeletonAnimation->gameObject()->activeSelf());
    EXPECT_EQ(DialogAlpha(), 0);
    for (engine::Button* b : {guest->DialogFrameBtn.Get(), guest->DialogYesBtn.Get(), guest->DialogNoBtn.Get()})
        EXPECT_FALSE(b->interactable());
    EXPECT_EQ(guest->TouchTrigger(), guest->gameObject()->GetComponent<TouchEventTrigger>());
}

// One transition: the status before, the status set, what holds at once and what holds after `seconds`.
struct TransitionCase {
    std::string name;
    // Planted as a plain value, so entering it has no effects of its own.
    Status from;
    Status to;
    Vector3 placedAt;            // where the guest stands right after the change
    Status statusNow;
    bool touchNow;
    bool uiNow;                  // the event system on
    // Simulated time to run before the "after" fields are checked; 0 runs no frame.
    float seconds;
    Status statusAfter;
    Vector3 standsAfter;
    float dialogAfter;
    // Number of OnDialogShowed calls by the end of the case; bagEnded counts OnPackBagEnd in the
    // same way.
    int dialogShowed;
    int bagEnded;
    // Every sound since the case began, in order, so an empty list means silence.
    std::vector<std::string> soundsAfter;
};

// The same target can act or do nothing depending on its cause: Operated packs the bag when it
// follows Setted, but after WaitOperate it changes only the status.
TEST_F(StoryGuestTest, EachTransitionDoesWhatItsCauseNeeds) {
    // Neither the start nor the end of the slide, so a transition that places the guest can be
    // told from one that leaves it standing.
    const Vector3 elsewhere(3, 0, 0);
    // Times leave a margin over what they wait for. The dressed return waits 1 s, plays the bag
    // for 1.5 s and gets 0.1 s more, 2.6 s in all. In the wait-set row Setted is never seen from
    // outside, as the guest has moved on to SlideIn by the time the setter returns.
    const std::vector<TransitionCase> cases = {
        {"none to delay places off screen", Status::None, Status::Delay, START, Status::Delay, true, true, 0,
         Status::Delay, START, 0, 0, 0, {}},
        {"an outfit in wait-set slides in", Status::WaitSet, Status::Setted, START, Status::SlideIn, false, true, 1.6f,
         Status::WaitOperate, END, 1, 1, 0, {"Common:popup"}},
        {"back undressed: the dialog after 1 s", Status::Setted, Status::WaitOperate, elsewhere, Status::WaitOperate,
         true, true, 1.6f, Status::WaitOperate, elsewhere, 1, 1, 0, {"Common:popup"}},
        {"back dressed: the bag after 1 s", Status::Setted, Status::Operated, END, Status::Operated, false, false,
         1.0f + BAG_SECONDS + 0.1f, Status::Operated, END, 0, 0, 1, {}},
        {"delay to wait-set does nothing", Status::Delay, Status::WaitSet, elsewhere, Status::WaitSet, true, true, 0.5f,
         Status::WaitSet, elsewhere, 0, 0, 0, {}},
        {"the same status again does nothing", Status::Delay, Status::Delay, elsewhere, Status::Delay, true, true, 0,
         Status::Delay, elsewhere, 0, 0, 0, {}},
        {"wait-operate to operated does nothing", Status::WaitOperate, Status::Operated, elsewhere, Status::Operated,
         true, true, 1.6f, Status::Operated, elsewhere, 0, 0, 0, {}},
    };
    MakeGuest();
    EventSystem* ui = EventSystem::current;
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one guest, so tweens left from the previous case are stopped before they
        // can move it in this one.
        Tweens::Kill(guest->gameObject());
        // The bag case ends with the event system off, because its callback took over the end of
        // the packing.
        ui->SetEnabled(true);
        sounds.clear();
        int showed = 0, bagEnded = 0;
        guest->OnDialogShowed = [&] { ++showed; };
        guest->OnPackBagEnd = [&] { ++bagEnded; };
        guest->DelayTime = 100; // no timer moves within a case
        guest->WaitOperateTime = 100;
        guest->DialogCanvasGroup->SetAlpha(0);
        guest->CurTime = 0;
        guest->TouchTrigger()->SetEnabled(true);
        guest->transform()->SetLocalPosition(elsewhere);
        // The plain value skips the hook; otherwise planting Delay, for example, would already
        // place the guest at its start.
        guest->StoryGuestStatusValue = c.from;

        guest->SetStoryGuestStatus(c.to);
        EXPECT_EQ(guest->StoryGuestStatus(), c.statusNow);
        EXPECT_EQ(guest->transform()->localPosition(), c.placedAt);
        EXPECT_EQ(Touchable(), c.touchNow);
        EXPECT_EQ(ui->enabled(), c.uiNow);
        Seconds(c.seconds);
        EXPECT_EQ(guest->StoryGuestStatus(), c.statusAfter);
        // A slide ends on computed positions, so a small distance is allowed here, while the
        // placement right after the change is compared exactly.
        EXPECT_LT(Vector3::Distance(guest->transform()->localPosition(), c.standsAfter), 1e-4f);
        EXPECT_EQ(DialogAlpha(), c.dialogAfter);
        EXPECT_EQ(showed, c.dialogShowed);
        EXPECT_EQ(bagEnded, c.bagEnded);
        EXPECT_EQ(sounds, c.soundsAfter);
        if (c.dialogShowed) {
            EXPECT_EQ(Bubble()->text(), "") << "the bubble is emptied for the scripts";
            EXPECT_FALSE(guest->DialogYesBtn->gameObject()->activeSelf());
            EXPECT_FALSE(guest->DialogNoBtn->gameObject()->activeSelf());
            EXPECT_FALSE(guest->DialogNoBtn->interactable()) << "making the answers usable is the scripts' affair";
            // Showing the dialog hid the answers and emptied the bubble. They are put back so that
            // the next case with a dialog proves this again instead of finding it already done.
            guest->DialogYesBtn->gameObject()->SetActive(true);
            guest->DialogNoBtn->gameObject()->SetActive(true);
            Bubble()->SetText("Help me!");
        }
    }
}

TEST_F(StoryGuestTest, DelaySetTwicePlacesTheGuestOnce) {
    MakeGuest();
    guest->DelayTime = 100;
    guest->SetStoryGuestStatus(Status::Delay);
    EXPECT_EQ(guest->transform()->localPosition(), START);
    // Moved by hand so that a second placement would show: the guest would jump back to x -12.
    guest->transform()->SetLocalPosition(Vector3(1, 1, 0));
    guest->SetStoryGuestStatus(Status::Delay);
    EXPECT_EQ(guest->transform()->localPosition(), Vector3(1, 1, 0));
}

// One full round on the timers alone: delay, request, load, slide-in, unanswered dialog,
// slide-out, interval, next request. Each wait runs slightly past its timer, such as 0.6 s for a
// DelayTime of 0.5, but stops before the following step would spoil the check.
TEST_F(StoryGuestTest, UnansweredTheGuestLeavesWaitsAndAsksForTheNextOutfit) {
    MakeGuest();
    ShopScript script;
    script.lua.SetGlobal("guest", guest);
    ASSERT_TRUE(script.lua.DoString(R"(
        asked = 0
        shown = 0
        guest.CallLuaSetStoryGuest = function()
            asked = asked + 1
            guest:SetSpritesPath("P001:Hair:001#Outfit/hair1.png")
        end
        guest.OnDialogShowed = function() shown = shown + 1 end
        guest.StoryGuestStatus = StoryGuest.EStoryGuestStatus.Delay
    )").ok);
    // The fallback of -1 can't be mistaken for a count, so a lost global fails the comparison.
    auto asked = [&] { return script.lua.GetGlobal<int>("asked").value_or(-1); };
    Seconds(0.6f); // DelayTime 0.5
    EXPECT_EQ(asked(), 1);
    Frame(2); // the hair's load
    EXPECT_EQ(guest->StoryGuestStatus(), Status::SlideIn);
    EXPECT_EQ(SpriteOn("Hair"), "Outfit/hair1");
    Seconds(1.6f);
    EXPECT_EQ(guest->StoryGuestStatus(), Status::WaitOperate);
    EXPECT_EQ(sounds, std::vector<std::string>{"Common:popup"});
    Seconds(2.1f); // WaitOperateTime 2 without an answer
    EXPECT_EQ(guest->StoryGuestStatus(), Status::SlideOut);
    EXPECT_EQ(sounds.back(), "Common:close");
    EXPECT_EQ(DialogAlpha(), 0);
    EXPECT_FALSE(Touchable());
    Seconds(1.1f);
    EXPECT_EQ(guest->StoryGuestStatus(), Status::WaitSlide);
    EXPECT_LT(Vector3::Distance(guest->transform()->localPosition(), START), 1e-4f);
    // Being back at the start is not enough to ask again; SlideInterval has to pass first.
    EXPECT_EQ(asked(), 1);
    Seconds(1.1f); // SlideInterval 1
    EXPECT_EQ(asked(), 2);
    EXPECT_EQ(guest->StoryGuestStatus(), Status::SlideIn) << "the next outfit slides in again";
}

TEST_F(StoryGuestTest, TheNoButtonSendsTheGuestAway) {
    MakeGuest();
    guest->SetSpritesPath("");
    // An empty outfit has nothing to load and completes within the call, so from wait-set it
    // starts the slide-in without waiting for a frame.
    guest->StoryGuestStatusValue = Status::WaitSet;
    guest->SetSpritesPath("");
    Seconds(1.6f);
    ASSERT_EQ(guest->StoryGuestStatus(), Status::WaitOperate);
    // Planted so that the reset shows: the click has to begin the slide-out with the timer at 0,
    // not with time left from the dialog.
    guest->CurTime = 1.5f;
    guest->DialogNoBtn->onClick.Invoke();
    EXPECT_EQ(guest->StoryGuestStatus(), Status::SlideOut);
    EXPECT_EQ(guest->CurTime, 0);
    Seconds(1.1f);
    EXPECT_EQ(guest->StoryGuestStatus(), Status::WaitSlide);
}

// The 2 x 4 touch box at scale 0.8 covers x 5.2 to 6.8 and y 1.4 to 4.6 here, so the tap lands in
// its middle.
TEST_F(StoryGuestTest, ATapOnTheGuestReachesTheScripts) {
    MakeGuest();
    guest->transform()->SetLocalPosition(Vector3(6, 3, 0)); // clear of the dialog
    int taps = 0;
    guest->OnClickStoryGuest = [&] { ++taps; };
    Tap(Vector3(6, 3, 0));
    EXPECT_EQ(taps, 1);
    // The second tap hits the same spot, so only the disabled trigger can explain why the count
    // stays at 1.
    guest->TouchTrigger()->SetEnabled(false);
    Tap(Vector3(6, 3, 0));
    EXPECT_EQ(taps, 1) << "switched off while sliding";
}

// One outfit loaded from status None: the layers afterwards (only those named), the status, a log line.
struct OutfitCase {
    std::string name;
    std::string outfit;
    std::map<std::string, std::string> before; // layers cleared at once, before any frame
    // An empty name means the layer was cleared; "Outfit/old" means it was left as it was.
    std::map<std::string, std::string> after;
    Status status;
    // Text to look for in the lines logged during the case; when empty, nothing at all may be
    // logged.
    std::string logged;
};

// Items are separated by "|", and within an item "#" separates the head from its picture paths;
// the middle part of the head names the type. For "P001:Coat:001#Outfit/coat1.png" the hair layers
// are emptied within the call, Coat keeps its old picture until the load arrives, and Coat_s ends
// up empty because there is no second path.
TEST_F(StoryGuestTest, OutfitsLoadTypeByTypeAndCompleteOnlyWithWhatTheyLoad) {
    const std::string hair = "P001:Hair:001#Outfit/hair1.png";
    const std::vector<OutfitCase> cases = {
        {"no hair item clears both hair layers at once", "P001:Coat:001#Outfit/coat1.png",
         {{"Hair", ""}, {"Hair_s", ""}, {"Coat", "Outfit/old"}},
         {{"Hair", ""}, {"Hair_s", ""}, {"Coat", "Outfit/coat1"}, {"Coat_s", ""}}, Status::Setted, ""},
        {"one hair path fills the first layer and clears the second", hair, {{"Hair", "Outfit/old"}},
         {{"Hair", "Outfit/hair1"}, {"Hair_s", ""}}, Status::Setted, ""},
        {"two shoe paths: the one layer takes the first and the outfit completes",
         "P001:Shoes:001#Outfit/shoes1.png#Outfit/shoes2.png", {}, {{"Shoes", "Outfit/shoes1"}}, Status::Setted, ""},
        {"an empty outfit completes at once and clears every layer", "", {{"Hair", ""}, {"Makeup", ""}},
         {{"Hair", ""}, {"Makeup", ""}}, Status::Setted, ""},
        {"an item without a type is skipped with an error", "P001#Outfit/coat1.png|" + hair, {},
         {{"Hair", "Outfit/hair1"}, {"Coat", ""}}, Status::Setted, "Outfit item without an item type skipped"},
        {"a type named twice keeps the later item", hair + "|P001:Hair:002#Outfit/hair2.png#Outfit/hair1.png", {},
         {{"Hair", "Outfit/hair2"}, {"Hair_s", "Outfit/hair1"}}, Status::Setted, "twice"},
        {"a failed picture leaves the status to the scripts", hair + "|P001:Makeup:001#Outfit/none.png", {},
         {{"Hair", "Outfit/hair1"}, {"Makeup", "Outfit/old"}}, Status::None, "Load Outfit/none.png failed\r\n"},
    };
    MakeGuest();
    auto old = RegisterNamed("Outfit/old", Color32{1, 2, 3, 255}, 8, 8);
    for (const OutfitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every layer starts with a known picture, so that cleared, replaced and untouched layers
        // can be told apart.
        for (auto& [name, layer] : layers) layer->sprite = old;
        guest->StoryGuestStatusValue = Status::None;
        // The log keeps growing over the cases, so only lines from this position on belong to the
        // current one.
        const std::size_t logged = log.Messages().size();
        guest->SetSpritesPath(c.outfit);
        for (const auto& [layer, sprite] : c.before) EXPECT_EQ(SpriteOn(layer), sprite) << layer << " at once";
        // Loads are spread over frames; the map's 11 types plus 2 give 13 frames.
        Frame(guest->SpriteRendererDic().Count() + 2);
        for (const auto& [layer, sprite] : c.after) EXPECT_EQ(SpriteOn(layer), sprite) << layer;
        EXPECT_EQ(guest->StoryGuestStatus(), c.status);
        std::string lines;
        for (std::size_t i = logged; i < log.Messages().size(); ++i) lines += log.Messages()[i].text + "\n";
        if (c.logged.empty()) EXPECT_EQ(lines, "");
        else EXPECT_NE(lines.find(c.logged), std::string::npos) << lines;
    }
}

// The offset is the trim centre minus the canvas centre, at 100 pixels per unit: (50, -20) gives
// (0.5, -0.2), which moves the first layer from (0, 1) to (0.5, 0.8). The depth of each layer
// stays as it was.
TEST_F(StoryGuestTest, TheDressSitsAtItsTrimOffsetFromItsWakeUpPlace) {
    RegisterDress("dress_a", 50, -20);
    RegisterDress("dress_b", 0, 0);
    MakeGuest();
    guest->SetSpritesPath("P001:Dress:003#Outfit/dress_a.json#Outfit/dress_b.json");
    Frame(3);
    EXPECT_LT(Vector3::Distance(layers["Dress"]->transform()->localPosition(), Vector3(0.5f, 0.8f, -0.1f)), 1e-5f);
    EXPECT_LT(Vector3::Distance(layers["Dress_s"]->transform()->localPosition(), Vector3(0, 1, 0.1f)), 1e-5f);
    ASSERT_TRUE(guest->Dress_DA->assetData);
    EXPECT_EQ(guest->Dress_DA->assetData->name, "dress_a");
    EXPECT_EQ(guest->Dress_DA->spriteName(), "dress");
    ASSERT_TRUE(layers["Dress"]->sprite);
    EXPECT_EQ(layers["Dress"]->sprite->texture, guest->Dress_DA->mainTexture());
    EXPECT_EQ(guest->StoryGuestStatus(), Status::Setted);

    // This dress has no offset, so adding it to the previous place would leave the layer at (0.5,
    // 0.8) and show the mistake. With only one path, the second layer must also give up its
    // picture.
    guest->SetSpritesPath("P001:Dress:004#Outfit/dress_b.json");
    Frame(3);
    EXPECT_LT(Vector3::Distance(layers["Dress"]->transform()->localPosition(), Vector3(0, 1, -0.1f)), 1e-5f)
        << "placed from the wake-up place, not from the last dress";
    EXPECT_FALSE(guest->Dress_DA_s->assetData) << "the second holder lets go of its description";
    EXPECT_FALSE(layers["Dress_s"]->sprite);
}

struct ReturnCase {
    std::string name;
    bool dressed;
    // Whether OnPackBagEnd is set; without it the guest itself turns the event system back on
    // after the packing.
    bool bagCallback;
    Status status;
    bool bagShownAt1s;
    int bagEnded;
    // Read together with bagEnded, after the waits of 1.0 s and 1.6 s, so at about 2.6 s.
    float dialogAt2s;
    bool uiAtEnd;
};

// The two flags in GameDataManager decide the path. The first makes the outfit place the guest at
// its end pose instead of sliding it in, and the second chooses between packing the bag and
// opening the dialog once the load is done.
TEST_F(StoryGuestTest, BackFromTheDressUpSceneTheGuestStandsInPlace) {
    const std::vector<ReturnCase> cases = {
        {"dressed, the scripts take the bag's end", true, true, Status::Operated, true, 1, 0, false},
        {"dressed, nobody takes the bag's end: the UI comes back on", true, false, Status::Operated, true, 0, 0, true},
        {"not dressed: the dialog", false, true, Status::WaitOperate, false, 0, 1, true},
    };
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeGuest();
        // Long enough that the unanswered dialog can't send the guest away during the case.
        guest->WaitOperateTime = 100;
        EventSystem* ui = EventSystem::current;
        GameDataManager* model = GameDataManager::Instance();
        model->SetIsEnterDressScene(true);
        model->SetIsOperatedStoryGuest(c.dressed);
        int bagEnded = 0;
        if (c.bagCallback) guest->OnPackBagEnd = [&] { ++bagEnded; };
        guest->SetSpritesPath("P001:Hair:001#Outfit/hair1.png");
        EXPECT_EQ(guest->transform()->localPosition(), END) << "placed in at once";
        Frame(3);
        EXPECT_EQ(guest->StoryGuestStatus(), c.status);
        // Both flags are used up by this return, so each case has to set them again.
        EXPECT_FALSE(model->IsEnterDressScene());
        EXPECT_FALSE(model->IsOperatedStoryGuest());
        Seconds(1.0f);
        EXPECT_EQ(guest->PackBagSkeletonAnimation->gameObject()->activeSelf(), c.bagShownAt1s);
        if (c.bagShownAt1s) {
            auto entry = guest->PackBagSkeletonAnimation->state()->GetCurrent(0);
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->animation()->name(), StoryGuest::PACK_BAG_ANIMATION);
            EXPECT_FALSE(ui->enabled());
        }
        Seconds(BAG_SECONDS + 0.1f);
        EXPECT_EQ(bagEnded, c.bagEnded);
        EXPECT_EQ(DialogAlpha(), c.dialogAt2s);
        // The bag is hidden again once its animation ends, whether or not a callback was set.
        EXPECT_FALSE(guest->PackBagSkeletonAnimation->gameObject()->activeSelf());
        EXPECT_EQ(ui->enabled(), c.uiAtEnd);
        EXPECT_EQ(guest->transform()->localPosition(), END);
        // A dressed return with a callback leaves the event system off, so it is switched on
        // before the whole scene is taken down for the next case.
        ui->SetEnabled(true);
        Object::Destroy(scene->gameObject());
        Object::Destroy(guest->gameObject());
        Object::Destroy(ui->gameObject());
        Frame();
    }
}

// Three kinds of pending work are open when the guest is destroyed: a running slide, a coat still
// to load and an extra action behind it in the same queue. None of them may act afterwards.
TEST_F(StoryGuestTest, WhenTheGuestGoesItsLoadsDelayedCallsAndSlidesGoWithIt) {
    MakeGuest();
    int showed = 0;
    guest->OnDialogShowed = [&] { ++showed; };
    guest->StoryGuestStatusValue = Status::WaitSet;
    guest->SetSpritesPath("");
    ASSERT_EQ(guest->StoryGuestStatus(), Status::SlideIn);
    guest->SetSpritesPath("P001:Hair:001#Outfit/hair1.png|P001:Coat:001#Outfit/coat1.png");
    bool later = false;
    // Queued behind the two loads, so it is still waiting after the single frame below and tells
    // whether the queue was emptied.
    FrameActionScheduler::Instance()->QueueAction(StoryGuest::LOAD_QUEUE, [&] { later = true; });
    Frame(); // the hair only
    Object::Destroy(guest->gameObject());
    // Longer than the 1.6 s in which a slide-in otherwise reaches its open dialog, so a surviving
    // slide would have called back and played the popup sound.
    Seconds(2);
    EXPECT_FALSE(later) << "the guest's queue is emptied";
    EXPECT_EQ(showed, 0);
    EXPECT_TRUE(sounds.empty());
}

} // namespace
