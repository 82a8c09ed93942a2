// The launch screen on the simulated clock: the panel, notice and licence lines chosen at start, the bar and its
// riding figure, the loading word's steps, and its script face.
#include <string>
#include <vector>

#include "core/CoreBindings.h"
#include "core/config/SettingReader.h"
#include "engine/setup/EngineClasses.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shell/ShellBindings.h"
#include "shell/scenes/LaunchSceneScript.h"
#include "tests/shell/panels/PanelTestSupport.h"
#include "tests/support/ScriptClassTest.h"

namespace {

using namespace panel_test;
using engine::skeleton::SkeletonGraphic;

// The figure starts at minus half this width, x = -450, and a full ride takes it to +450.
constexpr float BAR_WIDTH = 900.0f;

// One language's widgets; the pointers are borrowed from scene objects.
struct LaunchPanel {
    RectTransform* panel = nullptr;
    Slider* bar = nullptr;
    SkeletonGraphic* figure = nullptr;
    Text* text = nullptr;
};

class LaunchSceneTest : public PanelFixture {
protected:
    LaunchSceneTest() {
        // The cache outlives a fixture, so it is dropped here and again in the destructor;
        // otherwise the flags one table case writes into the settings could reach the next test.
        SettingReader::ResetCache();
        settings = SettingReader::Asset();
        screen = SceneObject::Create("LaunchScreen")->AddComponent<LaunchSceneScript>();
        // The screen stays inactive until Begin, so its start comes after the references below,
        // and a test's own language and settings, are in place.
        screen->gameObject()->SetActive(false);
        // The figures sit at different heights, so the ride test can see that the English one
        // keeps its y of -200 while x changes.
        cn = MakePanel("Panel_CN", -100);
        en = MakePanel("Panel_EN", -200);
        screen->Panel_CN = Ref<RectTransform>(cn.panel);
        screen->ProgressBar_CN = Ref<Slider>(cn.bar);
        screen->Loading_CN = Ref<SkeletonGraphic>(cn.figure);
        screen->LoadingText_CN = Ref<Text>(cn.text);
        screen->Panel_EN = Ref<RectTransform>(en.panel);
        screen->ProgressBar_EN = Ref<Slider>(en.bar);
        screen->Loading_EN = Ref<SkeletonGraphic>(en.figure);
        screen->LoadingText_EN = Ref<Text>(en.text);
        health = MakeText("HealthText", canvas->transform());
        copyRight = MakeText("CopyRightText", canvas->transform());
        // Leftover text lets the table tell a line the screen has cleared from one it never
        // touched.
        copyRight->SetText("left from the scene");
        screen->HealthText = Ref<Text>(health);
        screen->CopyRightText = Ref<Text>(copyRight);
    }
    ~LaunchSceneTest() override { SettingReader::ResetCache(); }

    Text* MakeText(const std::string& name, Transform* parent) {
        SceneObject* o = SceneObject::Create(name);
        o->AddComponent<RectTransform>();
        o->transform()->SetParent(parent, false);
        return o->AddComponent<Text>();
    }
    LaunchPanel MakePanel(const std::string& name, float figureY) {
        LaunchPanel p;
        SceneObject* panel = SceneObject::Create(name);
        p.panel = panel->AddComponent<RectTransform>();
        panel->transform()->SetParent(canvas->transform(), false);
        SceneObject* bar = SceneObject::Create("ProgressBar");
        bar->AddComponent<RectTransform>()->SetSizeDelta(Vector2(BAR_WIDTH, 40));
        bar->transform()->SetParent(panel->transform(), false);
        p.bar = bar->AddComponent<Slider>();
        SceneObject* figure = SceneObject::Create("Loading");
        figure->AddComponent<RectTransform>()->SetAnchoredPosition(Vector2(-BAR_WIDTH / 2, figureY));
        figure->transform()->SetParent(panel->transform(), false);
        p.figure = figure->AddComponent<SkeletonGraphic>();
        p.text = MakeText("LoadingText", panel->transform());
        return p;
    }
    // Activates the screen and steps two frames, after which the panel is chosen and the first
    // loading word shows. Whatever the start reads, such as language and settings, must be set
    // before this call.
    void Begin() {
        screen->gameObject()->SetActive(true);
        Frames(2);
    }
    float FigureX(const LaunchPanel& p) const { return p.figure->rectTransform()->anchoredPosition().x; }

    SettingAsset* settings = nullptr;
    LaunchSceneScript* screen = nullptr;
    LaunchPanel cn, en;
    Text* health = nullptr;
    Text* copyRight = nullptr;
};

// The language and the two show flags are the inputs; chinesePanel and licenceShown are the
// results expected from them.
struct ScreenCase {
    const char* name;
    const char* language;
    bool showHealthNotice;
    bool showTavroGameCode;
    bool chinesePanel;
    bool licenceShown;
};

class LaunchScreenTable : public LaunchSceneTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(LaunchScreenTable, PicksThePanelNoticeAndLicenceLines) {
    const ScreenCase& c = GetParam();
    language = c.language;
    ASSERT_NE(settings, nullptr);
    // The flags go straight into the cached asset and have to be there before Begin, since the
    // notice and licence lines are picked at start.
    settings->showHealthNotice = c.showHealthNotice;
    settings->showTavroGameCode = c.showTavroGameCode;
    settings->code1 = "licence one";
    Begin();
    EXPECT_EQ(cn.panel->gameObject()->activeSelf(), c.chinesePanel);
    EXPECT_EQ(en.panel->gameObject()->activeSelf(), !c.chinesePanel);
    // At start the screen copies the chosen language's references into its common fields, so these
    // must point at the widgets of the visible panel.
    const LaunchPanel& chosen = c.chinesePanel ? cn : en;
    EXPECT_EQ(screen->ProgressBar.Get(), chosen.bar);
    EXPECT_EQ(screen->Loading.Get(), chosen.figure);
    EXPECT_EQ(screen->LoadingText.Get(), chosen.text);
    EXPECT_EQ(health->gameObject()->activeSelf(), c.showHealthNotice);
    // The licence line needs both the Chinese panel and the code flag; in the other cases the text
    // left from the scene must become empty.
    EXPECT_EQ(copyRight->text(), c.licenceShown ? settings->GetCopyRightString() : std::string());
    EXPECT_EQ(screen->loadingStr, c.chinesePanel ? "加载中..." : "Loading...");
    // The length counts UTF-16 units, not bytes: three Chinese characters and three dots make 6,
    // although they take 12 bytes in UTF-8.
    EXPECT_EQ(screen->loadingStrLength, c.chinesePanel ? 6 : 10);
    EXPECT_FLOAT_EQ(screen->progressBarWidth, BAR_WIDTH);
    // sourcePos holds the figure's position before any ride, here -450; later positions are
    // offsets from it.
    EXPECT_FLOAT_EQ(screen->sourcePos.x, -BAR_WIDTH / 2);
    EXPECT_EQ(chosen.text->font(), I18N::Font(true));
}

// Two languages, notice on or off and code on or off give the full set of eight cases.
INSTANTIATE_TEST_SUITE_P(
    LanguageNoticeAndCode, LaunchScreenTable,
    ::testing::Values(ScreenCase{"EnglishPlain", "english", false, false, false, false},
                      ScreenCase{"EnglishNotice", "english", true, false, false, false},
                      ScreenCase{"EnglishCodeStaysEmpty", "english", false, true, false, false},
                      ScreenCase{"EnglishNoticeAndCode", "english", true, true, false, false},
                      ScreenCase{"ChinesePlain", "chinese", false, false, true, false},
                      ScreenCase{"ChineseNotice", "chinese", true, false, true, false},
                      ScreenCase{"ChineseCode", "chinese", false, true, true, true},
                      ScreenCase{"ChineseNoticeAndCode", "chinese", true, true, true, true}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

TEST_F(LaunchSceneTest, TheFigureRidesTheBarToItsEndWithinThreeTenths) {
    Begin();
    const float start = screen->sourcePos.x;
    screen->ProgressTo(0.5f);
    // Nine frames are 0.15 s, half of the ride, so the bar must be strictly between its start and
    // 0.5.
    Frames(9);
    EXPECT_GT(en.bar->value(), 0.0f);
    EXPECT_LT(en.bar->value(), 0.5f);
    // The figure follows the bar's current value, not the target: at a value of 0.25 it would
    // stand at -450 + 225 = -225.
    EXPECT_NEAR(FigureX(en), start + en.bar->value() * BAR_WIDTH, 0.01f);
    // This call comes while the first ride is still running; the new target has to win, and its
    // 0.3 s count from here.
    screen->ProgressTo(1.0f);
    Frames(19); // 0.3 s and the frame that applies its end
    EXPECT_FLOAT_EQ(en.bar->value(), 1.0f);
    EXPECT_NEAR(FigureX(en), start + BAR_WIDTH, 0.01f);
    EXPECT_FLOAT_EQ(en.figure->rectTransform()->anchoredPosition().y, -200);
    EXPECT_FLOAT_EQ(cn.bar->value(), 0.0f) << "the other panel's bar stays";
}

TEST_F(LaunchSceneTest, DestroyingTheScreenKillsTheBarTweensWithoutCompleting) {
    Begin();
    screen->ProgressTo(1.0f);
    Frames(5);
    Object::Destroy(screen->gameObject());
    // Destruction waits for the end of the frame, so the bar may still move during it; the value
    // to compare is therefore read afterwards.
    Frames(1); // the screen goes at the end of this frame
    const float reached = en.bar->value();
    Frames(30);
    // The bar hangs under the canvas, not under the screen, and survives it. Its tween would run
    // on if the screen did not kill it.
    EXPECT_FALSE(Tweens::IsTweening(en.bar));
    EXPECT_FLOAT_EQ(en.bar->value(), reached);
    // A kill that completed the tween would have jumped the bar to 1.
    EXPECT_LT(reached, 1.0f);
}

TEST_F(LaunchSceneTest, AFigureGoneLeavesTheBarTweening) {
    Begin();
    // The figure is still there when ProgressTo is called and goes at the end of the next frame,
    // so the ride loses it on the way and the bar has to finish alone.
    Object::Destroy(en.figure->gameObject());
    screen->ProgressTo(1.0f);
    Frames(20);
    EXPECT_FLOAT_EQ(en.bar->value(), 1.0f);
}

struct WordCase {
    const char* name;
    const char* word;
    std::vector<std::string> steps; // from step 0
};

class LoadingWordTable : public ::testing::TestWithParam<WordCase> {};

// Step i shows the word's length less 3 plus i modulo 4 units. For the ten of "Loading..." that is
// 7, 8, 9, 10, and step 4 is back at 7. For "OK" the first count is -1, which must give an empty
// text.
TEST_P(LoadingWordTable, ShowsTheWordLessThreeTwoOneAndNoneCharacters) {
    const WordCase& c = GetParam();
    for (std::size_t i = 0; i < c.steps.size(); ++i)
        EXPECT_EQ(LaunchSceneScript::LoadingTextAt(c.word, static_cast<int>(i)), c.steps[i]) << "step " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Words, LoadingWordTable,
    ::testing::Values(
        WordCase{"English", "Loading...", {"Loading", "Loading.", "Loading..", "Loading...", "Loading"}},
        WordCase{"ChineseCountsUtf16Units", "加载中...", {"加载中", "加载中.", "加载中..", "加载中...", "加载中"}},
        WordCase{"ThreeCharacters", "abc", {"", "a", "ab", "abc", ""}},
        // Under three characters the count would start below zero: shown from the word's start instead.
        WordCase{"TwoCharactersFromItsStart", "OK", {"", "", "O", "OK", ""}},
        WordCase{"Empty", "", {"", "", "", "", ""}}),
    [](const ::testing::TestParamInfo<WordCase>& info) { return std::string(info.param.name); });

TEST_F(LaunchSceneTest, TheLoadingTextStepsEveryHalfSecondWhileTheScreenIsEnabled) {
    Begin();
    EXPECT_EQ(en.text->text(), "Loading");
    // Half a second is 30 frames; the extra one lets the step that is due be applied. The next
    // step then needs just 30 more.
    Frames(31);
    EXPECT_EQ(en.text->text(), "Loading.");
    Frames(30);
    EXPECT_EQ(en.text->text(), "Loading..");
    screen->SetEnabled(false);
    // These 90 frames are 1.5 s, time for three more steps if disabling did not stop them.
    Frames(90);
    EXPECT_EQ(en.text->text(), "Loading..");
    // Steps 0, 1 and 2 have been shown, so the count stands at 3, the number of the step that
    // would come next.
    EXPECT_EQ(screen->updateCount, 3);
}

TEST_F(LaunchSceneTest, AMissingWordGivesAnEmptyTextAndTheScreenGoesOn) {
    Begin();
    // The word is swapped after the start. The screen reads loadingStr again at each step, so the
    // empty text appears at the next one, within 31 frames.
    screen->loadingStr = I18N::Get("NO_SUCH_WORD_KEY");
    bool logged = false;
    for (const auto& m : log.Messages()) logged = logged || m.text.find("No text for :NO_SUCH_WORD_KEY") != std::string::npos;
    EXPECT_TRUE(logged);
    Frames(31);
    EXPECT_EQ(en.text->text(), "");
}

class LaunchSceneScriptApi : public LaunchSceneTest {
protected:
    // As a member of the derived fixture this is built after the scene objects and destroyed
    // before them, so the script state does not outlast the base fixture.
    scripttest::ScriptClassTest lua{[](engine::lua::ClassList& classes) {
        engine::AddEngineClasses(classes);
        AddCoreClasses(classes);
        AddShellClasses(classes);
    }};
};

TEST_F(LaunchSceneScriptApi, AScriptSetsThePanelsAndAdvancesTheBar) {
    Begin();
    // The script builds a presenter of its own and sets a reference to nil, then works on the one
    // in the scene. Reading LoadingText_EN twice must give values that compare equal, or scripts
    // could not compare widgets.
    lua.Exec(R"(
        made = LaunchSceneScript()
        made.HealthText = nil
        screen = SceneObject.Find("LaunchScreen"):GetComponent("LaunchSceneScript")
        bar = screen.ProgressBar_EN
        sameText = screen.LoadingText_EN == screen.LoadingText_EN and screen.CopyRightText ~= nil
        screen:ProgressTo(1)
    )");
    EXPECT_TRUE(lua.Eval<bool>("sameText"));
    EXPECT_TRUE(lua.Eval<bool>("made ~= nil and made.Panel_EN == nil"));
    for (const char* field : {"Panel_CN", "ProgressBar_CN", "Loading_CN", "LoadingText_CN", "Panel_EN", "Loading_EN",
                              "HealthText"})
        EXPECT_TRUE(lua.Eval<bool>(std::string("screen.") + field + " ~= nil")) << field;
    // The script's ProgressTo runs the same 0.3 s tween, so 20 frames bring the bar to its end.
    Frames(20);
    EXPECT_FLOAT_EQ(en.bar->value(), 1.0f);
}

} // namespace
