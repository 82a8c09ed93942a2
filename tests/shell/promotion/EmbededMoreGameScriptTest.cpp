// The embedded more-games icon on simulated frames: its start, the tap gate, the drag, the parental gate,
// the reports, the icon change every 600 frames from entries served by a local test server, the corner mark
// and the textures it releases.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/CoreBindings.h"
#include "core/config/G.h"
#include "core/config/I18N.h"
#include "core/config/SettingReader.h"
#include "core/services/EventTriggerListener.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Compositor.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/setup/EngineClasses.h"
#include "engine/ui/RoundedCorners.h"
#include "shell/panels/ParentControlScript.h"
#include "shell/promotion/EmbededMoreGameScript.h"
#include "shell/promotion/PromoteManager.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/shell/promotion/MoreGameTestSupport.h"
#include "tests/support/ScriptClassTest.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/TestServer.h"

namespace {

using namespace moregame_test;
using MoreGame::EmbededMoreGameScript;
using MoreGame::PromoteManager;

// Runs the icon inside a canvas, with a recording host for its reports and dialogs and a local
// server for its entries and pictures. The icon works by frame number: taps are re-armed at
// multiples of 60 and the picture changes at multiples of 600, so tests first move to a known
// place in the period. Most checks read the calls the host received or the log lines the client
// wrote. Global settings, server addresses and the log switch are changed by the fixture and put
// back when it ends.
constexpr const char* ENTRY_PATH = "/promote_app/more/icon_info/v1";
// Action numbers by which VoidCalls picks out the host calls: the request for the dialog, the
// report of an icon at its start and the report of a click.
constexpr int DIALOG = 25, SHOWN = 145, CLICKED = 146;

// Makes a picture of one colour in memory, encoded as the bytes of a PNG file.
std::string Png(int w, int h, Color32 c) {
    Texture2D t(w, h);
    t.SetPixels32(std::vector<Color32>(static_cast<std::size_t>(w) * h, c));
    return t.EncodeToPNG();
}

class EmbededMoreGameScriptTest : public MoreGameFixture {
protected:
    EmbededMoreGameScriptTest() {
        // The test of the 600-frame change counts the client's log lines, so the log has to be
        // switched on.
        PromoteManager::isPromoteLogEnabled = true;
        server = std::make_unique<testserver::TestServer>(serverRoot.Path());
        EXPECT_TRUE(server->Start());
        // The addresses are saved before ConfigureServers replaces them, in the order in which the
        // destructor hands them back.
        m_servers = {G::PROMOTE_SERVER, G::MOREGAME_SERVER, G::TRACKING_SERVER};
        G::ConfigureServers(server->BaseUrl(), server->BaseUrl(), server->BaseUrl());
        host->Answer(BRIDGE, "android_callaction_retstring", 73, "com.tavro.demo");
        // The two marks differ in shape as well as in name: 40x20 is twice as wide as high and
        // 20x20 is square, so the size of a mark also shows which one was taken.
        auto mark = std::make_shared<Texture2D>(40, 20);
        mark->name = "ad";
        Resources::Register("ad", mark);
        auto markCn = std::make_shared<Texture2D>(20, 20);
        markCn->name = "adcn";
        Resources::Register("adcn", markCn);
    }
    ~EmbededMoreGameScriptTest() override {
        // The setting belongs to a shared asset and would carry over into later tests; the asset
        // may be absent, hence the check.
        if (SettingAsset* settings = SettingReader::Asset()) settings->IsParentControlEnable = false;
        server->Stop();
        G::ConfigureServers(m_servers[0], m_servers[1], m_servers[2]);
        PromoteManager::isPromoteLogEnabled = false;
    }

    // Type and mark flag are set before any frame runs, so the icon's start already sees them. The
    // size of 200x100 is what the mark's expected size and place are worked out from.
    EmbededMoreGameScript* MakeIcon(MoreGame::MoreGameType type = MoreGame::MoreGameType::moregame_butt_game_own,
                                    bool adMark = false, bool webImage = true) {
        SceneObject* o = SceneObject::Create("MoreGameIcon");
        o->SetParent(canvas->gameObject(), false);
        o->AddComponent<RectTransform>()->SetSizeDelta({200, 100});
        if (webImage)
            o->AddComponent<WebImage>();
        else
            o->AddComponent<RawImage>();
        auto* icon = o->AddComponent<EmbededMoreGameScript>();
        icon->MoreGameType = type;
        icon->IsShowAdCornerMark = adMark;
        return icon;
    }
    // Frames until the next frame number divisible by the period has run, then more frames.
    void FramesPastMultipleOf(int period, int more = 0) {
        // At least one frame always runs, so a call made exactly on a multiple goes on to the next
        // one: from frame 120 with period 60 it stops at 180, or at 181 with one more frame.
        do Frames(1);
        while (Time::frameCount() % period != 0);
        Frames(more);
    }
    // Frames with real time between them, so that answers from the server can arrive; past maxFrames the clock
    // stands while an answer is still coming.
    bool FramesUntil(const std::function<bool()>& done, int maxFrames = 600) {
        return test_support::FramesUntil(done, maxFrames, [this] {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
    }
    // Calls the listener's release event directly, without pointer position or hit testing, so a
    // covered icon would receive it too.
    static void Tap(EmbededMoreGameScript* icon) {
        PointerEventData data(nullptr);
        TAVRO::MODULE::EventTriggerListener::Get(icon->gameObject())->OnUp.Invoke(icon->gameObject(), data);
    }
    // Begins a drag and releases it in the same frame; the release is the same event a tap ends
    // with, so only the drag before it tells them apart.
    static void Drag(EmbededMoreGameScript* icon) {
        PointerEventData data(nullptr);
        auto* listener = TAVRO::MODULE::EventTriggerListener::Get(icon->gameObject());
        listener->OnBeginDragging.Invoke(icon->gameObject(), data);
        listener->OnUp.Invoke(icon->gameObject(), data);
    }
    // Writes one picture file for each link and answers the entry path with a list that points to
    // them. The links go into the JSON unescaped, so they must not contain quotes or backslashes.
    // Each entry carries mark type "ad" and round angle 12, which later checks look for on the
    // icon.
    void ServeEntries(const std::vector<std::string>& links) {
        std::string list;
        std::filesystem::create_directories(serverRoot / "icons");
        for (std::size_t i = 0; i < links.size(); ++i) {
            const std::string picture = "icons/" + std::to_string(i) + ".png";
            // The stream is a temporary that closes at the end of the statement, so the file is
            // complete before the list that names it is served.
            std::ofstream(serverRoot / picture.c_str(), std::ios::binary) << Png(100, 100, Color32(0, 200, 0, 255));
            list += std::string(i ? "," : "") + R"({"markType":"ad","roundAngle":12,"lowIconUrl":")" +
                    server->Url("/" + picture) + R"(","appLaunchUrl":")" + links[i] + R"(","appName":"A"})";
        }
        server->AddRoute(ENTRY_PATH, testserver::TestReply::Text(200, R"({"act":1,"msg":"","data":{"appInfo":[)" + list + "]}}",
                                                                 "application/json"));
    }

    // Declared before the server, so the folder exists when the server is built and is removed
    // only after the server object is gone.
    test_support::TempFolder serverRoot{"moregame-server"};
    std::unique_ptr<testserver::TestServer> server;

private:
    // The addresses in use before the test: promote, more-game and tracking, in that order.
    std::vector<std::string> m_servers;
};

TEST_F(EmbededMoreGameScriptTest, ReportsItsTypeAtStart) {
    struct Case {
        MoreGame::MoreGameType type;
        const char* name;
    };
    for (const Case& c : {Case{MoreGame::MoreGameType::moregame_butt_game_own, "moregame_butt_game_own"},
                          Case{MoreGame::MoreGameType::moregame_butt_main_entry, "moregame_butt_main_entry"}}) {
        // Earlier calls are dropped so that each round sees only the report of its own icon.
        host->ClearCalls();
        EmbededMoreGameScript* icon = MakeIcon(c.type);
        Frames(2);
        EXPECT_EQ(VoidCalls(SHOWN), std::vector<std::string>{c.name});
        EXPECT_TRUE(icon->mRawImage()->cacheImageAction);
        EXPECT_TRUE(icon->_RoundScript);
        // Destroyed at once, so the first icon gets no frame in the second round.
        Object::DestroyImmediate(icon->gameObject());
    }
}

TEST_F(EmbededMoreGameScriptTest, APlainRawImageIsReplacedByAWebImage) {
    EmbededMoreGameScript* icon = MakeIcon(MoreGame::MoreGameType::moregame_butt_game_own, false, false);
    Frames(3);
    EXPECT_NE(icon->GetComponent<WebImage>(), nullptr);
    // The icon must refer to the new component, not to the plain image it took the place of.
    EXPECT_EQ(icon->mRawImage(), icon->GetComponent<WebImage>());
    // Replacing the image must not start the icon a second time, which would report it twice.
    EXPECT_EQ(VoidCalls(SHOWN).size(), 1u);
}

TEST_F(EmbededMoreGameScriptTest, TapsOpenTheDialogOncePerSixtyFramesAndDragsOpenNothing) {
    EmbededMoreGameScript* icon = MakeIcon();
    // Starting one frame past a multiple of 60 leaves 59 frames before the next re-arm, room
    // enough for the tap 10 frames later.
    FramesPastMultipleOf(60, 1);
    PromoteManager& client = *PromoteManager::Instance();
    struct Step {
        const char* name;
        int framesBefore; // -1: to just past the next multiple of 60
        bool drag;
        bool entryDataReady;
        // Totals since the start of the test, not the numbers for the single step.
        std::size_t dialogs, clickReports;
    };
    // If the first tap falls on frame 61, the steps run at frames 61, 71, 121, 181, 182, 241 and
    // 261. The tap at 71 is swallowed because 61 used up the period. The one at 182 opens the
    // dialog although a drag ended at 181, so a drag doesn't use up the period's tap.
    const Step steps[] = {
        {"first tap of the period", 0, false, false, 1, 0},
        {"second tap 10 frames later", 10, false, false, 1, 0},
        {"tap after the re-arm", -1, false, false, 2, 0},
        {"a drag released on the icon", -1, true, false, 2, 0},
        {"a tap right after the drag", 1, false, false, 3, 0},
        {"entry data ready", -1, false, true, 4, 1},
        {"again within the period", 20, false, true, 4, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.framesBefore < 0)
            FramesPastMultipleOf(60, 1);
        else
            Frames(s.framesBefore);
        // Flag and list are set together in every step: one empty entry when ready, none
        // otherwise. A click is reported only in the ready case, while the dialog opens in both.
        client.isMoreGameEntryDataFetchFinished = s.entryDataReady;
        client.mMoreGameEntryDataList = std::vector<MoreGame::MoreGameEntryData>(s.entryDataReady ? 1 : 0);
        s.drag ? Drag(icon) : Tap(icon);
        // The release clears the drag mark; if it stayed set, the next tap would be taken for the
        // end of a drag.
        EXPECT_FALSE(icon->isDragged);
        EXPECT_EQ(VoidCalls(DIALOG).size(), s.dialogs);
        EXPECT_EQ(VoidCalls(CLICKED).size(), s.clickReports);
    }
    for (const std::string& text : VoidCalls(DIALOG)) EXPECT_EQ(text, ",");
    EXPECT_EQ(VoidCalls(CLICKED), std::vector<std::string>{"moregame_butt_game_own"});
}

TEST_F(EmbededMoreGameScriptTest, TheParentalGateStandsBeforeTheDialog) {
    // Has to be on before the tap, which then opens the gate instead of the dialog.
    SettingReader::Asset()->IsParentControlEnable = true;
    EmbededMoreGameScript* icon = MakeIcon();
    FramesPastMultipleOf(60, 1);
    Tap(icon);
    auto* gate = SceneObject::FindObjectOfType<ParentControlScript>();
    ASSERT_NE(gate, nullptr);
    Frames(45);
    EXPECT_TRUE(VoidCalls(DIALOG).empty());
    gate->Close(); // closed without an answer
    // Gives the gate time to close and shows that closing it unanswered doesn't open the dialog
    // late.
    Frames(45);
    EXPECT_TRUE(VoidCalls(DIALOG).empty());

    // The first tap used up its period even though no dialog came of it, so the second waits for
    // the next re-arm.
    FramesPastMultipleOf(60, 1);
    Tap(icon);
    gate = SceneObject::FindObjectOfType<ParentControlScript>();
    ASSERT_NE(gate, nullptr);
    Frames(45);
    // Types the wanted digits in order by looking for the button named after each one. The break
    // leaves only the search through the buttons, so a digit is clicked once for each time it
    // occurs.
    for (int digit : gate->targetNums)
        for (auto& button : gate->numBtns)
            if (button && button->gameObject()->name == std::to_string(digit)) {
                gate->OnDigitClicked(button->gameObject());
                break;
            }
    EXPECT_TRUE(VoidCalls(DIALOG).empty()); // not before the gate has closed
    // The dialog is asked for while the gate closes, so the frames have to run before it can be
    // counted.
    Frames(60);
    EXPECT_EQ(VoidCalls(DIALOG), std::vector<std::string>{","});
}

TEST_F(EmbededMoreGameScriptTest, TakesANewIconEverySixHundredFramesFromTheServedEntries) {
    // Makes the client see a local network whatever the machine's own connection is.
    Network::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    // Served before the icon exists, so that a fetch begun at its start already finds the list.
    ServeEntries({"market://a"});
    EmbededMoreGameScript* icon = MakeIcon(MoreGame::MoreGameType::moregame_butt_game_own, true);
    PromoteManager& client = *PromoteManager::Instance();
    ASSERT_TRUE(FramesUntil([&] { return client.IsEntryDataReady(); }));
    // Counts by the log line the client writes whenever it hands out the entry; the count
    // therefore stands for icon changes.
    auto opened = [&] { return LinesStarting(std::string(PromoteManager::LOG_PREFIX) + "MoreGame Internal open: market://a").size(); };
    EXPECT_EQ(opened(), 0u); // the first icon came before the list
    const std::string address = server->Url("/icons/0.png");
    // The client fetches the list's pictures into its cache at once; forgotten here, the next change finds
    // the picture uncached.
    ASSERT_TRUE(FramesUntil([&] { return client.CachedPath(address) != nullptr; }));
    client.mCachedTextures.clear();
    while (Time::frameCount() % 600 != 599) Frames(1);
    // The loop stops with the frame number one short of a multiple of 600, so this single frame is
    // the one that changes the icon.
    Frames(1);
    EXPECT_EQ(opened(), 1u);
    // Not cached yet: the web image is given the address and downloads the picture itself.
    WebImage* image = icon->mRawImage();
    EXPECT_EQ(image->url, address);
    // The served picture is 100 pixels wide, which tells the finished download from whatever the
    // image showed before.
    ASSERT_TRUE(FramesUntil([&] { return image->texture() && image->texture()->width() == 100; }, 300));
    std::shared_ptr<Texture> downloaded = image->texture();
    // The rounds below need the picture in the client's cache, so the test waits for it before
    // going on.
    ASSERT_TRUE(FramesUntil([&] { return client.CachedPath(address) != nullptr; }));
    // The value comes from the served entry's round angle.
    EXPECT_EQ(icon->_RoundScript->radius(), 12);
    EXPECT_TRUE(icon->mMarker);
    EXPECT_EQ(opened(), 1u); // nothing between the multiples of 600

    // From now on the client hands out a new texture of the cached picture at each change; the one it
    // replaces is released.
    std::vector<std::shared_ptr<Texture>> shown{downloaded};
    // Each round covers one full period: the texture stays the same up to the last frame and
    // changes on the next. With one change already counted, the rounds expect 2 and then 3.
    for (int round = 0; round < 2; ++round) {
        while (Time::frameCount() % 600 != 599) Frames(1);
        EXPECT_EQ(image->texture(), shown.back());
        Frames(1);
        EXPECT_EQ(opened(), 2u + round);
        ASSERT_TRUE(image->texture());
        EXPECT_NE(image->texture(), shown.back());
        // The list still holds the replaced texture, so its life mark can be read after the
        // release; a pointer to freed memory could not be asked.
        EXPECT_FALSE(shown.back()->Life()->alive);
        shown.push_back(image->texture());
    }
    EXPECT_TRUE(shown.back()->Life()->alive);
}

TEST_F(EmbededMoreGameScriptTest, CornerMarkSitsOnTheLowerLeftCornerWithOnlyThatCornerRounded) {
    struct Case {
        const char* language;
        const char* texture;
        // The English mark of 40x20 gives 60 wide and 30 high; the square Chinese one gives 60 by
        // 60.
        Vector2 size; // 0.3 of the icon's 200 width, in the texture's aspect
    };
    for (const Case& c : {Case{"english", "ad", {60, 30}}, Case{"chinese", "adcn", {60, 60}}}) {
        SCOPED_TRACE(c.language);
        language = c.language;
        I18N::Font(false);
        EmbededMoreGameScript* icon = MakeIcon(MoreGame::MoreGameType::moregame_butt_game_own, true);
        Frames(2);
        RawImage* mark = icon->mMarker.Get();
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->gameObject()->name, "AdCornerMark");
        EXPECT_EQ(mark->transform()->parent(), icon->transform());
        EXPECT_EQ(mark->texture()->name, c.texture);
        auto* rect = mark->GetComponent<RectTransform>();
        EXPECT_EQ(rect->pivot(), Vector2(0, 0));
        // The icon is 200x100 around its centre, so its lower-left corner lies at (-100, -50).
        // With the pivot at (0, 0) the mark's own lower-left corner sits exactly there.
        EXPECT_EQ(mark->transform()->localPosition(), Vector3(-100, -50, 0));
        EXPECT_NEAR(rect->sizeDelta().x, c.size.x, 1e-3);
        EXPECT_NEAR(rect->sizeDelta().y, c.size.y, 1e-3);
        auto* corners = mark->GetComponent<RoundedCorners>();
        ASSERT_NE(corners, nullptr);
        // The fourth value is the lower-left corner; the three zeros keep the others square.
        EXPECT_EQ(corners->radii(), Vector4(0, 0, 0, 15));

        // An icon that is no "ad" keeps the mark made earlier.
        icon->SetCornerMark("ad", 15);
        icon->IsShowAdCornerMark = false;
        icon->SetGameIcon();
        EXPECT_EQ(icon->mMarker.Get(), mark);
        EXPECT_TRUE(mark->gameObject()->activeSelf());
        Object::DestroyImmediate(icon->gameObject());
    }
}

// No frame runs here, so the icon never starts and nothing gives it a web image; the missing
// picture ends in a logged error and no mark.
TEST_F(EmbededMoreGameScriptTest, WithoutAWebImageNoMarkIsMade) {
    SceneObject* o = SceneObject::Create("Bare");
    o->AddComponent<RectTransform>();
    auto* icon = o->AddComponent<EmbededMoreGameScript>();
    icon->SetCornerMark("ad", 15);
    EXPECT_FALSE(icon->mMarker);
    EXPECT_TRUE(log.HasError("No find ad conrner mark resource!"));
}

TEST_F(EmbededMoreGameScriptTest, TheCompositorDrawsTheMarkInTheLowerLeftCornerWithOnlyThatCornerRounded) {
    Screen::SetResolution(160, 120);
    render_test::PixelCamera(160, 120);
    // Registered under the name the fixture used, so this red picture is taken as the mark. At
    // 20x10 it is twice as wide as high.
    auto red = render_test::Solid(20, 10, render_test::RED);
    red->name = "ad";
    Resources::Register("ad", red);
    EmbededMoreGameScript* icon = MakeIcon();
    auto* rect = icon->GetComponent<RectTransform>();
    // With both anchors in the canvas's lower-left corner, the position below counts from there
    // and can be compared with screen pixels.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetSizeDelta({100, 80});
    rect->SetAnchoredPosition({60, 50}); // covers x 10..110, y 10..90
    Frames(2);
    WebImage* image = icon->mRawImage();
    // Image and rounding script both get radius 0, so the icon's own corner isn't cut away under
    // the mark and the green probes there stay meaningful.
    image->Radius = 0;
    image->SetTexture(render_test::Solid(4, 4, render_test::GREEN));
    icon->_RoundScript->SetRadius(0);
    // Half of the icon's width of 100 makes the mark 50 wide, and its shape makes it 25 high.
    icon->CornerSizeScale = 0.5f;
    icon->SetCornerMark("ad", 15); // 50 x 25: x 10..60, y 10..35
    rt.Step(1.0f / 60);
    Compositor::RenderScreen();
    struct Probe {
        int x, y;
        Color32 colour;
        const char* where;
    };
    // The mark's corner is at (10, 10) and the radius is 15, so the arc's centre is (25, 25). The
    // middle of pixel (13, 14) is about 15.6 away, just outside, and that of (20, 20) about 6.4,
    // well inside.
    const Probe probes[] = {
        {11, 11, render_test::GREEN, "the mark's lower-left corner is cut: the icon shows"},
        {13, 14, render_test::GREEN, "still outside the corner's arc"},
        {20, 20, render_test::RED, "inside the arc"},
        {11, 33, render_test::RED, "upper-left corner of the mark, square"},
        {58, 11, render_test::RED, "lower-right corner of the mark, square"},
        {58, 33, render_test::RED, "upper-right corner of the mark, square"},
        {70, 50, render_test::GREEN, "the icon beside the mark"},
        {5, 5, render_test::BLACK, "outside the icon"},
    };
    for (const Probe& p : probes) EXPECT_TRUE(render_test::Near(render_test::ScreenPixel(p.x, p.y), p.colour)) << p.where;
}

TEST_F(EmbededMoreGameScriptTest, ScriptsReadAndSetTheIconsFields) {
    EmbededMoreGameScript* icon = MakeIcon();
    // The icon has started by now, so the script changes the fields of a running icon.
    Frames(2);
    scripttest::ScriptClassTest lua{[](lua::ClassList& classes) {
        AddEngineClasses(classes);
        AddCoreClasses(classes);
        AddShellClasses(classes);
    }};
    // The script calls the click method itself, without the listener, and the dialog must still be
    // asked for once. The two values it sets are read back below on the native object.
    lua.Exec(R"(
        local icon = SceneObject.Find("MoreGameIcon"):GetComponent("EmbededMoreGameScript")
        assert(icon.MoreGameType == MoreGame.EmbededMoreGameScript.MoreGameType.moregame_butt_game_own)
        icon.MoreGameType = MoreGame.EmbededMoreGameScript.MoreGameType.moregame_butt_main_entry
        icon.CornerSizeScale = 0.5
        icon:OnMoreGameClicked()
    )");
    EXPECT_EQ(icon->MoreGameType, MoreGame::MoreGameType::moregame_butt_main_entry);
    EXPECT_EQ(icon->CornerSizeScale, 0.5f);
    EXPECT_EQ(VoidCalls(DIALOG), std::vector<std::string>{","});
}

} // namespace
