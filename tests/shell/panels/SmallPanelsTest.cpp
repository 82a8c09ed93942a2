// The screenshot viewer, the notice panel, the album-or-camera choice and the icon-and-label button.
#include <memory>
#include <string>
#include <vector>

#include <algorithm>

#include "core/bridge/ZNApplication.h"
#include "core/config/G.h"
#include "engine/assets/Texture2D.h"
#include "engine/audio/AudioSource.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "shell/panels/IconTextButton.h"
#include "shell/panels/LoadFromAlbumManager.h"
#include "shell/panels/LoadFromAlbumScript.h"
#include "shell/panels/ShowNotifyManager.h"
#include "shell/panels/ShowNotifyScript.h"
#include "shell/panels/ViewScreenPhotoManager.h"
#include "shell/panels/ViewScreenPhotoScript.h"
#include "tests/shell/panels/PanelTestSupport.h"

namespace {

using namespace panel_test;

// Opens each panel through its manager's Show, lets simulated frames run, presses the buttons and
// compares what the panel shows, calls and stores. The viewer tests share the fixture below, whose
// callbacks append to one list of notes, so both the order and the number of calls can be checked.
// The share reward is the longest path: a tap stores the day, the next return to the foreground
// pays, and a stored mark stops a second payment. The other tests run directly on PanelFixture and
// count calls with local variables. Frame counts matter throughout, because openings, closings and
// label texts take effect over frames.
class ViewerTest : public PanelFixture {
protected:
    ViewerTest() {
        SceneObject::Create("AppRoot")->AddComponent<ZNApplication>();
        // The lambda reads today at each call, so a test moves to another day by assigning the
        // string and need not set the source again.
        ViewScreenPhotoScript::SetDateSource([this] { return today; });
        shot = std::make_shared<Texture2D>(192, 108);
        gift = std::make_shared<Texture2D>(30, 20);
    }
    // Passes the members shot and gift as they are at the call, so a test that wants another
    // picture must assign it first. The 45 frames let the opening run before buttons are pressed.
    ViewScreenPhotoScript* OpenViewer() {
        ViewScreenPhotoScript* viewer = ViewScreenPhotoManager::Show(
            shot, gift, [this](std::shared_ptr<Texture> t) { Note("show", t); },
            [this](std::shared_ptr<Texture> t) { Note("save", t); }, [this](std::shared_ptr<Texture> t) { Note("share", t); },
            [this] { notes.push_back("reward"); }, canvas, nullptr);
        EXPECT_NE(viewer, nullptr);
        Frames(45);
        return viewer;
    }
    // Compares pointers, not pixels: "shot" means that the very texture given to Show came back to
    // the callback, and a copy of it would be noted as "other".
    void Note(const std::string& what, const std::shared_ptr<Texture>& t) {
        notes.push_back(what + (t == shot ? " shot" : " other"));
    }
    // The host sends the app to the background and brings it back.
    void BackgroundAndBack() {
        host->SendMessage(ZNApplication::OBJECT_NAME, "ApplicationDidEnterBackground", "");
        host->SendMessage(ZNApplication::OBJECT_NAME, "ApplicationWillEnterForeground", "");
        Frames(1);
    }
    static bool BubbleShown(ViewScreenPhotoScript* v) { return v->bubble->gameObject()->activeSelf(); }
    // The default of -1 tells a key that was never written apart from the two stored states, 0 for
    // a pending reward and 1 for a paid one.
    static int Done() { return PlayerPrefs::GetInt(ViewScreenPhotoScript::SHARE_DONE_KEY, -1); }
    void CloseViewer(ViewScreenPhotoScript* v) {
        // Closing takes frames, so 20 of them run before the next viewer is opened or the test
        // goes on without one.
        v->Close();
        Frames(20);
    }

    std::string today = "2026-3-1";
    std::shared_ptr<Texture2D> shot, gift;
    std::vector<std::string> notes;
};

TEST_F(ViewerTest, TheScreenshotsShorterSideIs544Units) {
    struct Row {
        int w, h;
        float shownW, shownH;
    };
    // One factor scales both sides: for 1920x1080 it is 544 / 1080 = 0.5037, which makes the width
    // 967.11. The portrait row gives the same numbers swapped, and the square row covers the case
    // where neither side is shorter.
    for (Row row : {Row{1920, 1080, 967.11f, 544}, Row{1080, 1920, 544, 967.11f}, Row{500, 500, 544, 544}}) {
        shot = std::make_shared<Texture2D>(row.w, row.h);
        ViewScreenPhotoScript* v = OpenViewer();
        Vector2 size = v->photo->rectTransform()->sizeDelta();
        EXPECT_NEAR(size.x, row.shownW, 0.01f) << row.w << "x" << row.h;
        EXPECT_NEAR(size.y, row.shownH, 0.01f) << row.w << "x" << row.h;
        EXPECT_EQ(v->photo->texture(), shot);
        CloseViewer(v);
    }
}

// Two stored values carry the reward across openings: the day of the last tapped share and the
// done mark. The steps depend on one another, since each opening starts from what the earlier ones
// left in PlayerPrefs.
TEST_F(ViewerTest, TheShareRewardIsPaidOnceForAShareTappedThatDay) {
    // Day one, first opening: the bubble is offered and the reward pending.
    ViewScreenPhotoScript* v = OpenViewer();
    EXPECT_TRUE(BubbleShown(v));
    // The gift picture is looked up on the bubble's first child, so this check depends on the
    // order of the children in the panel.
    EXPECT_EQ(v->bubble->transform()->GetChild(0)->gameObject()->GetComponent<RawImage>()->texture(), gift);
    EXPECT_EQ(Done(), 0);
    EXPECT_EQ(v->showBtn->btnName->text(), "Show");
    EXPECT_EQ(v->saveBtn->btnName->text(), "Save");
    EXPECT_EQ(v->shareBtn->btnName->text(), "Share");

    BackgroundAndBack(); // no share tapped: nothing is paid
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(Done(), 0);

    PressAndRelease(v->showBtn.Get());
    PressAndRelease(v->saveBtn.Get());
    PressAndRelease(v->shareBtn.Get());
    // Comparing the whole list also shows that tapping share pays nothing by itself; the reward
    // comes with the return to the foreground.
    EXPECT_EQ(notes, (std::vector<std::string>{"show shot", "save shot", "share shot"}));
    EXPECT_EQ(PlayerPrefs::GetString(ViewScreenPhotoScript::SHARE_DATE_KEY), "2026-3-1");
    BackgroundAndBack(); // back from sharing: paid once
    BackgroundAndBack();
    EXPECT_EQ(notes.back(), "reward");
    // Of the two returns only the first adds a note, because it sets the done mark to 1 and the
    // second finds it set.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "reward"), 1);
    EXPECT_EQ(Done(), 1);
    CloseViewer(v);

    // Later that day: no bubble, nothing pending.
    v = OpenViewer();
    EXPECT_FALSE(BubbleShown(v));
    EXPECT_EQ(Done(), 1);
    CloseViewer(v);

    // Day two: offered again; a return without a share that day pays nothing.
    today = "2026-3-2";
    notes.clear();
    v = OpenViewer();
    EXPECT_TRUE(BubbleShown(v));
    // Opening on a new day puts the mark back from 1 to 0, which makes the reward available again.
    EXPECT_EQ(Done(), 0);
    BackgroundAndBack();
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(Done(), 0);
    CloseViewer(v);

    // Opening twice without sharing offers the bubble both times; the panel gone, nothing more is heard.
    v = OpenViewer();
    EXPECT_TRUE(BubbleShown(v));
    CloseViewer(v);
    // Stores today as the share day, as a tapped share would. With the viewer closed, the return
    // that follows must still add no note, which shows that the closed panel no longer reacts to
    // it.
    PlayerPrefs::SetString(ViewScreenPhotoScript::SHARE_DATE_KEY, today);
    BackgroundAndBack();
    EXPECT_TRUE(notes.empty());
}

TEST_F(ViewerTest, ButtonsWithoutDelegatesDoNothing) {
    // All four actions are null here, so each press and the return to the foreground must cope
    // with an empty callback.
    ViewScreenPhotoScript* v = ViewScreenPhotoManager::Show(shot, gift, nullptr, nullptr, nullptr, nullptr, canvas, nullptr);
    ASSERT_NE(v, nullptr);
    Frames(45);
    PressAndRelease(v->showBtn.Get());
    PressAndRelease(v->saveBtn.Get());
    PressAndRelease(v->shareBtn.Get());
    EXPECT_EQ(PlayerPrefs::GetString(ViewScreenPhotoScript::SHARE_DATE_KEY), ""); // no share happened
    BackgroundAndBack();
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(ViewerTest, TheDateTextHasNoLeadingZeros) {
    // A null source brings back the real date, which the next check compares with G's own text.
    ViewScreenPhotoScript::SetDateSource(nullptr);
    const std::string date = ViewScreenPhotoScript::Today();
    EXPECT_EQ(date, G::GetDateString());
    EXPECT_EQ(std::count(date.begin(), date.end(), '-'), 2);
    // Text such as 2026-3-1 passes, while 2026-03-01 would contain "-0". The form matters because
    // the stored share day is text in this same form.
    EXPECT_EQ(date.find("-0"), std::string::npos);
}

TEST_F(PanelFixture, NoticeGoButtonGrowsInAfterOpeningThenPulsesAndDoesNotClose) {
    int goes = 0;
    auto main = std::make_shared<Texture2D>(8, 8), title = std::make_shared<Texture2D>(8, 8), info = std::make_shared<Texture2D>(8, 8);
    ShowNotifyScript* notice = ShowNotifyManager::Show(main, title, info, [&] { ++goes; }, canvas, nullptr);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->mainImage->texture(), main);
    EXPECT_EQ(notice->title->texture(), title);
    EXPECT_EQ(notice->info->texture(), info);
    // The button is the parent of its label, so scaling the button's transform scales the text
    // with it.
    ASSERT_EQ(notice->btnTran.Get(), notice->btnText->transform()->parent());
    auto scale = [&] { return notice->btnTran->localScale().x; };
    // The label is read only after a frame has run, unlike the three pictures, which are in place
    // as soon as Show returns.
    Frames(1);
    EXPECT_EQ(notice->btnText->text(), "Go now");
    Frames(29); // the body has grown; the button not yet
    EXPECT_EQ(scale(), 0.0f);
    // This makes 55 frames since opening: the button was still at scale 0 after 30 and is close to
    // full size now.
    Frames(25);
    EXPECT_NEAR(scale(), 1.0f, 0.05f);
    // Both start outside the expected range of 1.0 to 1.1, so the first sampled frame replaces
    // them.
    float lowest = 2, highest = 0;
    // The pulse is judged by its extremes over 150 frames, so the check doesn't depend on the
    // phase in which sampling starts.
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        lowest = std::min(lowest, scale());
        highest = std::max(highest, scale());
    }
    EXPECT_NEAR(lowest, 1.0f, 0.01f);
    EXPECT_NEAR(highest, 1.1f, 0.01f);
    PressAndRelease(notice->btnTran.Get());
    EXPECT_EQ(goes, 1);
    EXPECT_FALSE(notice->isClosing());
}

TEST_F(PanelFixture, NoticeWithoutGoActionLeavesTheButtonWithoutOne) {
    ShowNotifyScript* notice = ShowNotifyManager::Show(nullptr, nullptr, nullptr, nullptr, canvas, nullptr);
    ASSERT_NE(notice, nullptr);
    // Sixty frames are more than the button needs to grow in, so the press meets a full-sized
    // button.
    Frames(60);
    PressAndRelease(notice->btnTran.Get());
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PanelFixture, AlbumChoiceShowsAtOnceAndItsCloseButtonShrinksIt) {
    std::vector<std::string> taps;
    LoadFromAlbumScript* album = LoadFromAlbumManager::Show([&] { taps.push_back("load"); }, [&] { taps.push_back("take"); },
                                                            nullptr, canvas, nullptr);
    ASSERT_NE(album, nullptr);
    // Checked before any frame has run: the container has its full size at once, with no growing
    // in.
    EXPECT_EQ(album->container->localScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(album->mAudioSource()->isPlaying()); // no opening, no sound
    Frames(1);
    EXPECT_EQ(album->loadText->text(), "Load from album");
    EXPECT_EQ(album->takeText->text(), "Take a photo");
    EXPECT_EQ(album->loadText->alignment(), TextAnchor::MiddleLeft);
    PressAndRelease(album->loadBtn.Get());
    PressAndRelease(album->takeBtn.Get());
    EXPECT_EQ(taps, (std::vector<std::string>{"load", "take"}));

    // The raw pointer can't be used once the panel is destroyed; the Ref can still be asked and
    // turns false when its object is gone.
    Ref<SceneObject> object(album->gameObject());
    Tap(album->closeBtn.Get());
    // Six frames catch the shrinking half way, with a scale between 0 and 1; ten more finish it
    // and destroy the object.
    Frames(6);
    EXPECT_LT(album->container->localScale().x, 1.0f);
    EXPECT_GT(album->container->localScale().x, 0.0f);
    Frames(10);
    EXPECT_FALSE(object);
}

TEST_F(PanelFixture, AlbumChoiceInChineseCentresItsLabels) {
    // The language is set before Show, so the panel is already Chinese when its labels are laid
    // out.
    language = "chinese";
    LoadFromAlbumScript* album = LoadFromAlbumManager::Show(nullptr, nullptr, nullptr, canvas, nullptr);
    ASSERT_NE(album, nullptr);
    Frames(1);
    for (Text* label : {album->loadText.Get(), album->takeText.Get()}) {
        EXPECT_EQ(label->alignment(), TextAnchor::MiddleCenter);
        EXPECT_EQ(label->fontSize(), LoadFromAlbumScript::CHINESE_FONT_SIZE);
        EXPECT_EQ(label->rectTransform()->anchoredPosition(), Vector2(60, 0));
    }
    EXPECT_EQ(album->loadText->text(), "从相册选择");
    PressAndRelease(album->loadBtn.Get()); // no action given: nothing
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PanelFixture, IconTextButtonSetsOnlyWhatItIsGiven) {
    SceneObject* o = SceneObject::Create("Button");
    o->SetParent(canvas->gameObject(), false);
    o->AddComponent<RectTransform>();
    auto* button = o->AddComponent<IconTextButton>();
    SceneObject* label = SceneObject::Create("Name");
    label->SetParent(o, false);
    label->AddComponent<RectTransform>();
    button->btnName = Ref<Text>(label->AddComponent<Text>());
    // Text and size are given values of their own first, so that the next call can be seen to
    // leave the text alone.
    button->btnName->SetText("as authored");
    button->btnName->SetFontSize(20);
    SceneObject* iconObject = SceneObject::Create("Icon");
    iconObject->SetParent(o, false);
    iconObject->AddComponent<RectTransform>();
    button->icon = Ref<Image>(iconObject->AddComponent<Image>());

    // Null, an empty key and size 0 each mean "leave as it is".
    button->Set(nullptr, "", nullptr, 0);
    EXPECT_EQ(button->btnName->text(), "as authored");
    EXPECT_EQ(button->icon->sprite(), nullptr);

    auto sprite = Sprite::Create(std::make_shared<Texture2D>(4, 4), Rect(0, 0, 4, 4), Vector2(0.5f, 0.5f), 100);
    int clicks = 0;
    // The second argument is a text key, not the text itself: "SAVE_PHOTO" comes out as "Save".
    button->Set(sprite, "SAVE_PHOTO", [&] { ++clicks; }, 44);
    EXPECT_EQ(button->icon->sprite(), sprite);
    EXPECT_EQ(button->btnName->text(), "Save");
    EXPECT_EQ(button->btnName->fontSize(), 44);
    button->Set(nullptr, "SHARE_PHOTO", nullptr, 0);
    EXPECT_EQ(button->btnName->fontSize(), 44); // size 0 keeps it
    PressAndRelease(button);
    // The null action of the last Set kept the earlier one, so the press still counts once.
    EXPECT_EQ(clicks, 1);
}

} // namespace
