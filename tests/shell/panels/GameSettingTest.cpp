// The settings panel on templates built from one description: the template chosen by the arguments, the
// labels and looks, each button's tap, the sound switch and the close button.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/bridge/ZNSound2D.h"
#include "core/bridge/ZNUtils.h"
#include "core/config/G.h"
#include "engine/audio/AudioListener.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/panels/GameSettingManager.h"
#include "shell/panels/GameSettingPanelScript.h"
#include "tests/shell/panels/GameSettingTemplates.h"
#include "tests/shell/panels/PanelTestSupport.h"
#include "tests/support/ScriptClassTest.h"
#include "core/CoreBindings.h"
#include "engine/setup/EngineClasses.h"

namespace {

using namespace panel_test;
using settings_test::Flags;

// Follows the settings panel from the choice of its template to the effect of each tap. The
// templates must be registered before the manager can show one, which the fixture's constructor
// does; Open then turns a flag set into matching arguments, lets the opening finish and clears the
// host's calls. Actions and delegates append words to one list, so their order can be compared,
// while VoidCalls gives what reached the host. The last test opens the same panel from a script.
struct NameCase {
    const char* label;
    Flags flags;
    bool landscape;
    const char* expected;
};

// The five flags are given in the order in which the name lists them: home, store, show, rate,
// follow. Each becomes 0 or 1, and the ending is l for landscape and p for portrait, so {true,
// true, false, false, false} in portrait gives home1_store1_show0_rate0_follow0_p.
TEST(GameSettingTemplateName, FollowsTheFlagsAndTheOrientation) {
    const NameCase cases[] = {
        {"home, show, follow, landscape", {true, false, true, false, true}, true, "settingpanel_home1_store0_show1_rate0_follow1_l"},
        {"home, store, portrait", {true, true, false, false, false}, false, "settingpanel_home1_store1_show0_rate0_follow0_p"},
        {"all off, landscape", {}, true, "settingpanel_home0_store0_show0_rate0_follow0_l"},
        {"all off, portrait", {}, false, "settingpanel_home0_store0_show0_rate0_follow0_p"},
        {"home alone", {true, false, false, false, false}, true, "settingpanel_home1_store0_show0_rate0_follow0_l"},
        {"store alone", {false, true, false, false, false}, true, "settingpanel_home0_store1_show0_rate0_follow0_l"},
        {"show alone", {false, false, true, false, false}, false, "settingpanel_home0_store0_show1_rate0_follow0_p"},
        {"rate alone", {false, false, false, true, false}, false, "settingpanel_home0_store0_show0_rate1_follow0_p"},
        {"follow alone", {false, false, false, false, true}, true, "settingpanel_home0_store0_show0_rate0_follow1_l"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(GameSettingManager::TemplateName(c.flags.home, c.flags.store, c.flags.show, c.flags.rate,
                                                   c.flags.follow, c.landscape),
                  c.expected)
            << c.label;
}

class GameSettingTest : public PanelFixture {
protected:
    GameSettingTest() {
        settings_test::RegisterSettingsTemplates();
        host->Answer(BRIDGE, "android_callaction_retstring", ZNUtils::_ACTION_RETSTR_CHECK_NETWORK_AVAILABLE, "Y");
        // The music icon follows the listener's volume when the panel opens, so the tests that
        // expect "music_on" need a known volume to start from.
        AudioListener::SetVolume(1.0f);
    }

    // Opens with the arguments a flag set asks for; the addresses are all given.
    GameSettingPanelScript* Open(const Flags& f) {
        // A function left empty stands for a flag that is off, just as an empty text does for
        // show, rate and follow below; the manager derives the flags from what it is given.
        std::function<void()> store, home;
        if (f.store) store = [this] { notes.push_back("store action"); };
        if (f.home) home = [this] { notes.push_back("home action"); };
        // The int delegate writes a note too. No test expects that note, so a call to it would
        // show up as a wrong list.
        panel = GameSettingManager::Show(false, "https://p/privacy", "https://p/terms", "https://p/parents", store,
                                         home, [this](int) { notes.push_back("int delegate"); }, true, canvas,
                                         f.show ? "app42" : "", f.rate ? "https://p/rate" : "",
                                         f.follow ? "https://p/follow" : "", "mail@p");
        EXPECT_NE(panel, nullptr);
        if (!panel) return nullptr;
        // Tests ask this Ref whether the panel still exists, since the panel pointer must not be
        // used after the panel is destroyed.
        object = Ref<SceneObject>(panel->gameObject());
        panel->OnClickedBtn.Add([this](const std::string& name) { notes.push_back("clicked " + name); });
        panel->OnClosed.Add([this] { notes.push_back("closed"); });
        // 45 frames let the opening finish; the calls made until then are dropped, so that
        // VoidCalls starts with the test's own taps.
        Frames(45);
        host->ClearCalls();
        return panel;
    }
    // Looks only at the container's direct children and gives null when the template has no such
    // button.
    SceneObject* Button(const std::string& name) const {
        for (SceneObject* child : panel->container->gameObject()->children())
            if (child->name == name) return child;
        return nullptr;
    }
    static std::string SpriteName(Image* image) { return image && image->sprite() ? image->sprite()->name : "(none)"; }
    // The label is the second child in every button of the templates, the music button included.
    static Text* Label(SceneObject* button) { return button->GetChild(1)->GetComponent<Text>(); }
    // The void calls the host saw since the panel opened, "action:text".
    std::vector<std::string> VoidCalls() const {
        std::vector<std::string> out;
        for (const JavaCall& call : host->CallsTo("android_callaction_void"))
            out.push_back(std::to_string(call.action) + ":" + call.text);
        return out;
    }
    // The clip stays set on the source after it was started, so this tells which sound was chosen
    // last; it is empty if there was none.
    std::string Sound() const {
        auto* source = panel->mAudioSource();
        return source && source->clip() ? source->clip()->name : "";
    }

    GameSettingPanelScript* panel = nullptr;
    Ref<SceneObject> object;
    std::vector<std::string> notes;
};

TEST_F(GameSettingTest, TheArgumentsChooseTheTemplateAndThePanelOpensInPlace) {
    // The orientation comes from the screen's size: 1280 x 720 picks the template ending in l, and
    // 720 x 1280 further down the one ending in p.
    Screen::SetResolution(1280, 720);
    GameSettingPanelScript* opened = Open(Flags{true, false, true, false, true});
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->gameObject()->name, "settingpanel_home1_store0_show1_rate0_follow1_l(Clone)");
    EXPECT_FALSE(opened->mOrigin);
    EXPECT_EQ(opened->container->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(opened->mRectTransform()->anchoredPosition(), Vector2(0, 0)); // grown in place, not flown
    // A field is bound only if the chosen template has the button, so store and rate stay empty
    // here.
    EXPECT_TRUE(opened->homeBtn && opened->showBtn && opened->followBtn);
    EXPECT_FALSE(opened->storeBtn || opened->rateUsBtn);
    EXPECT_EQ(opened->transform()->parent(), canvas->transform());
    // The first panel is closed and given 20 frames to go, so that the second opens on an empty
    // canvas.
    opened->Close();
    Frames(20);

    Screen::SetResolution(720, 1280);
    ASSERT_NE(Open(Flags{}), nullptr);
    EXPECT_EQ(panel->gameObject()->name, "settingpanel_home0_store0_show0_rate0_follow0_p(Clone)");
}

TEST_F(GameSettingTest, AwakeBindsByIndexAndNameAndLabelsWhatHasAKey) {
    // All five flags are on, so that every button exists and can be checked.
    GameSettingPanelScript* p = Open(Flags{true, true, true, true, true});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->container->gameObject()->name, "Container");
    EXPECT_EQ(p->maskLayer->gameObject()->name, "Mask");
    ASSERT_TRUE(p->closeBtn);
    EXPECT_EQ(p->closeBtn->gameObject()->name, "closeBtn");
    const std::pair<const char*, const char*> labels[] = {
        {"home", "Home"}, {"music", "Music"}, {"follow", "Follow us"}, {"contactus", "Contact us"},
        {"store", "Store"}, {"rateus", "Rate us"}, {"forparents", "For parents"}, {"userterms", "Terms of use"},
        {"privacy", "Privacy policy"}, {"show", "Show"}};
    // The templates give each button the label "?", so every text found here was written by the
    // panel.
    for (auto [name, text] : labels) {
        Text* label = Label(Button(name));
        EXPECT_EQ(label->text(), text) << name;
        EXPECT_EQ(label->color(), Color(0.176f, 0.176f, 0.176f, 1.0f)) << name;
    }
    // The title is no button the panel knows, so it keeps the text of its template.
    EXPECT_EQ(Label(Button("title"))->text(), "Settings");
    // The template's size is 30; the store's label is enlarged.
    EXPECT_EQ(Label(Button("store"))->fontSize(), 50);
    EXPECT_EQ(SpriteName(Button("store")->GetChild(0)->GetComponent<Image>()), "store");
    EXPECT_EQ(SpriteName(p->followIcon.Get()), "facebook");
    // The music button has its icon as third child, behind a frame and the label, so taking the
    // first child as elsewhere would change the frame.
    EXPECT_EQ(p->musicIcon->gameObject(), Button("music")->GetChild(2));
    EXPECT_EQ(SpriteName(p->musicIcon.Get()), "music_on");
}

// What one button's tap must leave behind: the notes in order, the host calls as "action:text",
// and whether the panel goes away.
struct TapCase {
    const char* button;
    std::vector<std::string> notes; // after the release animation
    std::vector<std::string> voidCalls;
    bool closes;
};

TEST_F(GameSettingTest, EachButtonReportsItsNamePlaysAndDoesItsAction) {
    // The show button sends an address built from the promote server, so a fixed server makes the
    // expected text known.
    G::ConfigureServers(G::PROMOTE_SERVER, "http://127.0.0.1:9", G::TRACKING_SERVER);
    const TapCase cases[] = {
        {"home", {"clicked home", "home action"}, {}, false},
        {"store", {"clicked store", "store action", "closed"}, {}, true},
        {"follow", {"clicked follow"}, {"1:https://p/follow"}, false},
        {"contactus", {"clicked contactus"}, {"2:mail@p"}, false},
        {"rateus", {"clicked rateus"}, {std::to_string(ZNUtils::_ACTION_VOID_RATE_PROMPT) + ":,,https://p/rate,0"}, false},
        {"forparents", {"clicked forparents"}, {"1:https://p/parents|||1"}, false},
        {"userterms", {"clicked userterms"}, {"1:https://p/terms|||1"}, false},
        {"privacy", {"clicked privacy"}, {"1:https://p/privacy|||1"}, false},
        {"show", {"clicked show", "closed"},
         {std::to_string(ZNUtils::ACTION_VOID_AWARD_SHOW_DIALOG) + ":app42|http://127.0.0.1:9/award/award_show.action"}, true},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_NE(Open(Flags{true, true, true, true, true}), nullptr);
        // Closing the previous panel by hand below adds a "closed" note, which must not count for
        // this button.
        notes.clear();
        PressAndRelease(Button(c.button)->GetComponent<Image>());
        // Read before the frames run, because store and show destroy the panel and its audio
        // source with it.
        EXPECT_EQ(Sound(), "button");
        Frames(20);
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(VoidCalls(), c.voidCalls);
        EXPECT_EQ(static_cast<bool>(object), !c.closes);
        // Buttons that leave the panel open need it closed here, or the next round would open a
        // second panel over it.
        if (object) {
            panel->Close();
            Frames(20);
        }
    }
    // The server setting is static and would carry over into later tests, so it is put back.
    G::ConfigureServers(G::PROMOTE_SERVER, "https://moregame.tavrogames.com", G::TRACKING_SERVER);
}

TEST_F(GameSettingTest, WithoutActionsATapDoesOnlyItsCommonPart) {
    GameSettingPanelScript* p = Open(Flags{true, true, false, false, false});
    // The actions are removed only after opening, because the panel gets these two buttons only
    // when it is opened with their actions.
    p->mOnClickHome = nullptr;
    p->mOnClickStore = nullptr;
    PressAndRelease(p->homeBtn.Get());
    EXPECT_EQ(notes, (std::vector<std::string>{"clicked home"}));
    // The store button closes the panel even with no action to run; the home button does not.
    PressAndRelease(p->storeBtn.Get());
    Frames(20);
    EXPECT_EQ(notes, (std::vector<std::string>{"clicked home", "clicked store", "closed"}));
    EXPECT_FALSE(object);
}

TEST_F(GameSettingTest, InChineseTheStoreShowsOnlyTheLogoAndIgnoresTaps) {
    // Set before opening, since the panel writes its labels and picks its sprites while it is
    // being opened.
    language = "chinese";
    GameSettingPanelScript* p = Open(Flags{true, true, true, true, true});
    ASSERT_NE(p, nullptr);
    SceneObject* store = Button("store");
    for (SceneObject* child : store->children()) EXPECT_FALSE(child->activeSelf());
    EXPECT_EQ(SpriteName(p->storeBtn.Get()), "logo");
    // The template makes the button 100 x 100, so 64 x 64 shows that it was resized to its new
    // sprite.
    EXPECT_EQ(store->GetComponent<RectTransform>()->sizeDelta(), Vector2(64, 64)); // the logo's native size
    EXPECT_EQ(SpriteName(p->followIcon.Get()), "tik_tok");
    EXPECT_EQ(Label(Button("home"))->text(), "主页");
    // An ignored tap must not even leave its "clicked store" note.
    notes.clear();
    PressAndRelease(p->storeBtn.Get());
    Frames(20);
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(object);
}

// Each row starts from one state of the switch and taps once. Volume 0 opens with "music_off" and
// goes to 1 without mute; volume 1 opens with "music_on" and goes to 0 with mute. The mute is then
// read back through a second store opened on the same file, which stands for the restart.
TEST_F(GameSettingTest, TheSoundSwitchFlipsVolumeMuteAndIconAndTheMuteOutlivesARestart) {
    const std::filesystem::path prefsFile = std::filesystem::temp_directory_path() / "settings_sound_prefs.db";
    struct Row {
        float from;
        const char* iconAtOpen;
        float to;
        bool muted;
        const char* iconAfter;
    };
    for (Row row : {Row{0.0f, "music_off", 1.0f, false, "music_on"}, Row{1.0f, "music_on", 0.0f, true, "music_off"}}) {
        SCOPED_TRACE(row.from);
        // The second row must not begin with the mute the first one saved.
        std::filesystem::remove(prefsFile);
        auto store = std::make_shared<PreferencesStore>();
        ASSERT_TRUE(store->Open(prefsFile));
        PlayerPrefs::SetStore(store);
        // Starts from the opposite of the expected mute, so that the check below passes only if
        // the tap changed it.
        ZNSound2D::SetMute(!row.muted);
        AudioListener::SetVolume(row.from);
        GameSettingPanelScript* p = Open(Flags{});
        EXPECT_EQ(SpriteName(p->musicIcon.Get()), row.iconAtOpen);
        PressAndRelease(p->musicBtn.Get());
        EXPECT_EQ(AudioListener::volume(), row.to);
        EXPECT_EQ(ZNSound2D::Mute(), row.muted);
        EXPECT_EQ(SpriteName(p->musicIcon.Get()), row.iconAfter);
        // Without saving first, the second store would find nothing of the tap in the file.
        ASSERT_TRUE(store->Save());
        auto reopened = std::make_shared<PreferencesStore>();
        ASSERT_TRUE(reopened->Open(prefsFile));
        PlayerPrefs::SetStore(reopened);
        EXPECT_EQ(ZNSound2D::Mute(), row.muted);
        p->Close();
        Frames(20);
    }
    // The preferences get a new store before the file is deleted, so later tests do not go on with
    // the one opened on it.
    PlayerPrefs::SetStore(std::make_shared<PreferencesStore>());
    std::filesystem::remove(prefsFile);
}

// Press and release start one close and the click starts another; together they must destroy the
// panel and report it only once.
TEST_F(GameSettingTest, OneTapOnTheCloseButtonClosesOnce) {
    GameSettingPanelScript* p = Open(Flags{true, false, false, false, false});
    ASSERT_NE(p, nullptr);
    int destroyed = 0;
    p->OnClosed.Add([&] { ++destroyed; });
    // A real tap: press, release (the press-and-release close, 0.2 s later) and the click (the base close, at once).
    auto* listener = TAVRO::MODULE::EventTriggerListener::Get(p->closeBtn->gameObject());
    PointerEventData data(nullptr);
    listener->OnDown.Invoke(p->closeBtn->gameObject(), data);
    listener->OnUp.Invoke(p->closeBtn->gameObject(), data);
    listener->OnUiClick.Invoke();
    // 60 frames are a full second, long enough for the delayed close to come after the immediate
    // one and show a second report.
    Frames(60);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(notes, (std::vector<std::string>{"closed"}));
    EXPECT_FALSE(object);
}

// The script state is a member of the derived class, so it is built after the base fixture has
// registered the templates and set the host's answers, and is destroyed before the base fixture
// is.
class GameSettingScriptTest : public GameSettingTest {
protected:
    scripttest::ScriptClassTest lua{[](engine::lua::ClassList& classes) {
        engine::AddEngineClasses(classes);
        AddCoreClasses(classes);
        AddShellClasses(classes);
    }};
};

TEST_F(GameSettingScriptTest, AScriptOpensThePanelWithThirteenArgumentsAndHearsItsTaps) {
    Screen::SetResolution(1280, 720);
    // The nil store action and the empty rate address switch those two buttons off, so storeBtn
    // and rateUsBtn must read as nil while the others are bound. Setting rateUsBtn to another
    // button and back to nil shows that the script can write the field as well as read it.
    lua.Exec(R"(
        heard = {}
        panel = GameSettingManager.Show(false, "https://p/privacy", "https://p/terms", "https://p/parents", nil,
                                        function() heard[#heard + 1] = "home" end, nil, false, nil, "app42", "",
                                        "https://p/follow", "mail@p")
        panel.OnClickedBtn:Add(function(name) heard[#heard + 1] = "clicked " .. name end)
        name = panel.gameObject.name
        bound = panel.homeBtn ~= nil and panel.musicBtn ~= nil and panel.musicIcon ~= nil and panel.followBtn ~= nil
            and panel.followIcon ~= nil and panel.contactBtn ~= nil and panel.showBtn ~= nil and panel.privacyBtn ~= nil
            and panel.usertermsBtn ~= nil and panel.forparentsBtn ~= nil and panel.storeBtn == nil and panel.rateUsBtn == nil
        panel.rateUsBtn = panel.homeBtn
        swapped = panel.rateUsBtn == panel.homeBtn
        panel.rateUsBtn = nil
        made = GameSettingPanelScript()
    )");
    EXPECT_EQ(lua.Eval<std::string>("name"), "settingpanel_home1_store0_show1_rate0_follow1_l(Clone)");
    EXPECT_TRUE(lua.Eval<bool>("bound"));
    EXPECT_TRUE(lua.Eval<bool>("swapped"));
    // Calling the class gives a panel without any template, and its delegate must exist even then.
    EXPECT_TRUE(lua.Eval<bool>("made ~= nil and made.OnClickedBtn ~= nil"));
    Frames(45);
    panel = lua.Eval<GameSettingPanelScript*>("panel");
    PressAndRelease(panel->homeBtn.Get());
    // The tap's name is reported before the home action runs, the same order as for a panel opened
    // from C++.
    EXPECT_EQ(lua.Eval<std::string>("table.concat(heard, ', ')"), "clicked home, home");
}

} // namespace
