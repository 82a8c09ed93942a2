// The catalogue: reading an answer, and the load's chain of sources against a local server.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/net/Network.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "packages/catalogue/GamePath.h"
#include "packages/catalogue/SummaryModel.h"
#include "packages/hotfix/BackgroundResManager.h"
#include "tests/packages/PackageTestFolders.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/TestReply.h"
#include "tools/testserver/lib/TestServer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Builds the smallest catalogue that can be told apart from others. Each source in the load tests
// gets its own appver, so the value read back names the source that won.
std::string Catalogue(const std::string& appver) { return R"({"appver": ")" + appver + R"("})"; }

testserver::TestReply JsonReply(const std::string& body) {
    testserver::TestReply reply;
    reply.body = body;
    reply.contentType = "application/json";
    return reply;
}

// Reads one answer with the object form of gameconfig, then a second with the array form. The
// unknown key in the first text must not make the read fail.
TEST(SummaryModelRead, EveryFieldReadsAndGameconfigTakesBothForms) {
    package_test::PackageTestFolders folders;
    const std::string text = R"({
        "banner": [{"app": "Game001", "url_prefix": "http://pics", "filename": "b.png", "version": 3}],
        "gamelist": ["Game001", "Game002"], "appver": "2.1", "forceUpdate": 1, "disableInReview": "rate,share",
        "upurl": "http://up", "img_prefix": "http://img",
        "mainapp": {"minVersion": "1.0", "version": 12, "md5_AssetBundle": "A", "md5_ResourcesManifest_cfg": "B",
                    "url_prefix": "http://m", "ab_urlprefix": "http://ab"},
        "gameconfig": {"Game001": {"version": 7, "minMainVersion": "1.2", "md5_AssetBundle": "C",
                                   "md5_ResourcesManifest_cfg": "D", "icon": {"filename": "i.png", "version": 2},
                                   "adPic": [{"type": "video", "filename": "v.mp4", "version": 1, "subtype": "s"},
                                             {"filename": "p.png", "version": 4, "subtype": "t"}],
                                   "url_prefix": "http://g", "ab_urlprefix": "http://gab", "showName": "游戏一"}},
        "extendResInfo": {"url": "http://x/", "localPath": "extra/a.bin", "version": 5, "md5": "E", "updateType": 2},
        "otherinfo": "o", "infoVersion": 9007199254740993, "unknownKey": 1})";
    ASSERT_TRUE(SummaryModel::HandleJson(text));
    std::shared_ptr<SummaryModel> m = SummaryModel::Instance();
    ASSERT_TRUE(m);
    EXPECT_TRUE(SummaryModel::isLoadFinish());
    ASSERT_EQ(m->banner.size(), 1u);
    EXPECT_EQ(m->banner[0].app, "Game001");
    EXPECT_EQ(m->banner[0].version, 3);
    EXPECT_EQ(m->gamelist, (std::vector<std::string>{"Game001", "Game002"}));
    EXPECT_EQ(m->forceUpdate, 1);
    EXPECT_EQ(m->upurl, "http://up");
    EXPECT_EQ(m->img_prefix, "http://img");
    ASSERT_TRUE(m->mainapp);
    EXPECT_EQ(m->mainapp->version, 12);
    EXPECT_EQ(m->mainapp->ab_urlprefix, "http://ab");
    const AppResInfo* g = m->GetAppResInfo("Game001");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->version, 7);
    EXPECT_EQ(g->md5_ResourcesManifest_cfg, "D");
    EXPECT_EQ(g->icon.filename, "i.png");
    ASSERT_EQ(g->adPic.size(), 2u);
    EXPECT_EQ(g->adPic[0].type, "video");
    EXPECT_EQ(g->adPic[1].type, "image"); // the constructor's value
    EXPECT_EQ(g->showName, "游戏一");
    // The text has no hotfixInfo, and an absent object stays null instead of becoming an empty
    // one.
    EXPECT_FALSE(m->hotfixInfo);
    ASSERT_TRUE(m->extendResInfo);
    EXPECT_EQ(m->extendResInfo->updateType, ExtendResInfo::UpdateType::Update);
    EXPECT_EQ(m->otherinfo, "o");
    // This number is 2^53 + 1, which a double cannot hold. Reading it by way of a floating-point
    // value would give 9007199254740992.
    EXPECT_EQ(m->infoVersion, 9007199254740993LL);

    // The Key/Value array form of "gameconfig", in its order.
    ASSERT_TRUE(SummaryModel::HandleJson(
        R"({"gameconfig": [{"Key": "B", "Value": {"version": 2}}, {"Key": "A", "Value": {"version": 1}}]})"));
    m = SummaryModel::Instance();
    ASSERT_EQ(m->gameconfig.size(), 2u);
    // "B" comes first in the text and must come first here, so gameconfig keeps insertion order. A
    // container sorted by key would put "A" in front.
    EXPECT_EQ(m->gameconfig.begin()->first, "B");
    EXPECT_EQ(m->GetAppResInfo("A")->version, 1);
    // The second answer has no mainapp. The one from the first answer must be gone, because a new
    // catalogue replaces the old one and is not merged into it.
    EXPECT_FALSE(m->mainapp);
}

// The empty text comes first, while no catalogue exists, to show that a refusal does not mark the
// load as finished. The other bad texts follow a good one, which has to survive each of them.
TEST(SummaryModelRead, RejectedTextsLeaveTheEarlierCatalogue) {
    package_test::PackageTestFolders folders;
    test_support::LogCapture log;
    EXPECT_FALSE(SummaryModel::HandleJson(""));
    EXPECT_FALSE(SummaryModel::isLoadFinish());
    ASSERT_TRUE(SummaryModel::HandleJson(Catalogue("first")));
    // One text is broken JSON. The other three are valid JSON whose root is not an object, and
    // they must be refused just the same.
    for (const char* bad : {"{not json", "[1, 2]", "\"text\"", "null"}) {
        EXPECT_FALSE(SummaryModel::HandleJson(bad)) << bad;
        EXPECT_EQ(SummaryModel::Instance()->appver, "first") << bad;
    }
    EXPECT_TRUE(log.HasError("SummaryModel.HandleJson: "));
}

TEST(SummaryModelRead, DisabledThisInReviewIsASubstringTest) {
    SummaryModel m;
    // A new model has an empty disableInReview, in which "rate" cannot be found.
    EXPECT_FALSE(m.DisabledThisInReview("rate"));
    m.disableInReview = "rateus,shareapp";
    EXPECT_TRUE(m.DisabledThisInReview("rateus"));
    EXPECT_TRUE(m.DisabledThisInReview("shareapp"));
    EXPECT_TRUE(m.DisabledThisInReview("eus,sh")); // a piece of the text, not a list entry
    EXPECT_FALSE(m.DisabledThisInReview("store"));
}

// A game name becomes one folder level under the cache, so names that could lead elsewhere give an
// empty path and an error. The refusal covers both kinds of slash and ".." at any position, as
// "x..y" shows.
TEST(SummaryModelRead, GamePathFoldersAndRefusedNames) {
    package_test::PackageTestFolders folders;
    test_support::LogCapture log;
    const std::string cache = folders.Cache().string();
    EXPECT_EQ(GamePath::GetIconFolder("Game001"), cache + "/Game001/icon/");
    EXPECT_EQ(GamePath::GetBannerFolder("Game001"), cache + "/Game001/banner/");
    EXPECT_EQ(GamePath::GetAdPicFolder("Game001"), cache + "/Game001/imgs/");
    for (const char* bad : {"../x", "..", "a/b", "a\\b", "x..y"}) EXPECT_EQ(GamePath::GetIconFolder(bad), "") << bad;
    EXPECT_TRUE(log.HasError("Refused game name for a picture folder: ../x"));
}

// Four answers are read in a row and one task must remain. The repeated entry, another file in the
// same folder and an entry with an empty md5 add nothing.
TEST(SummaryModelRead, TheHotfixEntryBecomesATaskOnceAndStartsTheLoop) {
    package_test::PackageTestFolders folders;
    const std::string withFix =
        R"J({"hotfixInfo": {"url": "http://127.0.0.1:1/fix/a.zip", "luaCmd": "print(1)", "md5": "ABC"}})J";
    ASSERT_TRUE(SummaryModel::HandleJson(withFix));
    ASSERT_TRUE(SummaryModel::HandleJson(withFix)); // loading twice announces it again
    ASSERT_TRUE(SummaryModel::HandleJson(R"({"hotfixInfo": {"url": "http://127.0.0.1:1/fix/b.zip", "md5": "DEF"}})"));
    ASSERT_TRUE(SummaryModel::HandleJson(R"({"hotfixInfo": {"url": "http://127.0.0.1:1/other/c.zip", "md5": ""}})"));
    BackgroundResManager* manager = BackgroundResManager::Instance();
    ASSERT_EQ(manager->tasks.Count(), 1);
    // The address is split after its last slash: ".../fix/a.zip" gives the folder ".../fix/" with
    // the slash kept, and the file name "a.zip". The values are those of the first entry, so later
    // ones did not overwrite it.
    EXPECT_EQ(manager->tasks[0]->url, "http://127.0.0.1:1/fix/");
    EXPECT_EQ(manager->tasks[0]->fileName, "a.zip");
    EXPECT_EQ(manager->tasks[0]->luaCmd, "print(1)");
    EXPECT_TRUE(manager->IsLoopRunning());
}

// ---- the load ----

enum class Server { Answer, Status500, TimeOut, BadJson, EmptyObject };

// One row of the chain test. Rows are filled by position, so adding or moving a field means
// changing each row of the table. The text members are plain pointers, and what they point to must
// outlive the tests.
struct ChainCase {
    const char* name;
    int language;         // SystemLanguage
    bool usingServer;     // the settings' IsUsingServer
    bool needHotFix;      // the settings' IsNeedHotFix
    Server server;
    bool storedForLanguage; // an earlier answer stored under the language's key
    // An empty string and nullptr differ: "" means a catalogue was accepted but holds no appver,
    // as with the answer "{}".
    const char* expectedAppver; // the catalogue that results; nullptr: none
    bool requested;
    // This also tells the test which preference key and which shipped file belong to the row.
    const char* lang;           // the request's "lang"
    const char* storedAfter;    // the language key's value afterwards
    const char* otherAfter;     // the other language's key afterwards
};

// Runs the load against a local server with its own folders and settings. A test calls Prepare
// first, since the settings differ from test to test, and then Load, which steps frames until the
// routine ends.
class SummaryLoadTest : public ::testing::TestWithParam<ChainCase> {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start()); }
    // The reachability override is set through a static call and would outlast the test. TearDown
    // also runs after a failed assertion, so the override is cleared in that case too.
    void TearDown() override {
        engine::Network::SetReachabilityOverride(std::nullopt);
        server.Stop();
    }

    // Replaces the runtime, so anything a test sets on the runtime itself has to be set again
    // after each call. The server must already be running, because its address goes into the two
    // base addresses, to which the load adds "/summary".
    void Prepare(const std::string& settings) {
        folders.NewRuntime(settings);
        engine::Network::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        SummaryModel::ConfigureServers(server.Url("/live"), server.Url("/test"));
    }

    // Runs the load until it ends; the answer comes over a real socket.
    bool Load(const std::string& mainAppName) {
        engine::SceneObject* host = engine::SceneObject::Create("loader");
        auto* owner = host->AddComponent<engine::Component>();
        engine::RoutineHandle handle = owner->StartRoutine(SummaryModel::Load(mainAppName));
        // Returns whether the routine ended, so a load that hangs shows up as a failed assertion
        // in the caller.
        return test_support::StepUntil(folders.Runtime(), [&] { return handle.IsDone(); });
    }

    test_support::LogCapture log;
    package_test::PackageTestFolders folders;
    testserver::TestServer server;
};

// The order under test is the server, the answer stored for the language, the plain "summaryJson"
// entry, the shipped file for the language and then "summary.json". Every source that is set up
// carries a different appver. With IsNeedHotFix off, the two stored entries are passed over.
TEST_P(SummaryLoadTest, SourcesAreTriedInOrderAndOnlyAGoodServerAnswerIsStored) {
    const ChainCase& c = GetParam();
    // One side is made a std::string so that the texts are compared; two const char pointers would
    // be compared by address.
    const bool chinese = c.lang == std::string("chinese");
    const std::string key = chinese ? "summaryJson_zh" : "summaryJson_en";
    const std::string otherKey = chinese ? "summaryJson_en" : "summaryJson_zh";
    Prepare(std::string(R"({"Language": )") + std::to_string(c.language) +
            R"(, "IsUsingServer": )" + (c.usingServer ? "true" : "false") +
            R"(, "IsNeedHotFix": )" + (c.needHotFix ? "true" : "false") + R"(, "IsStaging": false})");
    if (c.storedForLanguage) engine::PlayerPrefs::SetString(key, Catalogue("stored"));
    // The other language's entry is always filled. If the load read the wrong key the result would
    // be "other", and if it wrote to the wrong key the check on otherKey would fail.
    engine::PlayerPrefs::SetString(otherKey, Catalogue("other"));
    engine::PlayerPrefs::SetString("summaryJson", Catalogue("plain"));
    test_support::WriteFile(folders.Shipped() / (chinese ? "summary_zh.json" : "summary_en.json"),
                            Catalogue(chinese ? "shipped_zh" : "shipped_en"));
    // The last source in the chain. The language's own shipped file is written for each row and
    // comes earlier, so no row expects "shipped".
    test_support::WriteFile(folders.Shipped() / "summary.json", Catalogue("shipped"));

    std::string body = Catalogue("server");
    // This body arrives with a good status but breaks off in the middle, so the fall back has to
    // come from the parser and not from the request. The next body, "{}", is valid JSON and counts
    // as a good answer.
    if (c.server == Server::BadJson) body = "{\"appver\": ";
    if (c.server == Server::EmptyObject) body = "{}";
    server.AddRoute("/live/summary", JsonReply(body));
    if (c.server == Server::Status500) server.SetFault("/live/summary", {.status = 500});
    // The row expects the stored catalogue, so the load has to give up on the request before these
    // 7 seconds are over.
    if (c.server == Server::TimeOut) server.SetFault("/live/summary", {.delay = 7s});

    // The ampersand in the name is there to test escaping. Sent raw, it would end the "a"
    // parameter after "main".
    ASSERT_TRUE(Load("main&app"));
    EXPECT_TRUE(SummaryModel::isLoadFinish());
    std::shared_ptr<SummaryModel> m = SummaryModel::Instance();
    if (c.expectedAppver) {
        ASSERT_TRUE(m);
        EXPECT_EQ(m->appver, c.expectedAppver);
    } else {
        EXPECT_FALSE(m);
    }
    auto requests = server.RequestsTo("/live/summary");
    // Exactly one request is expected even when the server fails, so the load does not try again.
    // With IsUsingServer off there must be none.
    ASSERT_EQ(requests.size(), c.requested ? 1u : 0u);
    if (c.requested) {
        EXPECT_EQ(requests[0].Param("lang"), c.lang);
        EXPECT_EQ(requests[0].Param("a"), "main&app");
        EXPECT_EQ(requests[0].Param("p"), "android");
        EXPECT_EQ(requests[0].Param("t"), "0");
        EXPECT_EQ(requests[0].Param("v"), "1.0.0");
        // Param returns the decoded value, so the raw query is checked as well. The closing "&"
        // shows that the value ends there and another parameter follows.
        EXPECT_NE(requests[0].query.find("a=main%26app&"), std::string::npos) << requests[0].query;
        EXPECT_TRUE(log.HasLine(engine::LogType::Log, "REQUEST: " + server.Url("/live/summary?") + requests[0].query));
    }
    EXPECT_EQ(engine::PlayerPrefs::GetString(key, "<none>"), c.storedAfter);
    EXPECT_EQ(engine::PlayerPrefs::GetString(otherKey, "<none>"), c.otherAfter);
    // The plain entry is a source to read from. The load must not write to it, whatever the
    // outcome.
    EXPECT_EQ(engine::PlayerPrefs::GetString("summaryJson", "<none>"), Catalogue("plain"));
    if (!c.usingServer) {
        EXPECT_TRUE(log.Has(engine::LogType::Warning, key));
    }
    // BadJson is left out, since there the request itself succeeded and the error lies in the
    // body.
    if (c.server == Server::Status500 || c.server == Server::TimeOut) {
        EXPECT_TRUE(log.HasError(" url:"));
    }
}

// These three must stay above CHAIN_CASES. Objects in one source file are initialised in the order
// they are defined, and the table takes pointers into these strings.
const std::string SERVER = Catalogue("server");
const std::string STORED = Catalogue("stored");
const std::string OTHER = Catalogue("other");

// Take HotFixSwitchOff: the server answers 500, both stored entries are skipped although they are
// filled, and the result is "shipped_zh". The stored text stays as it was, because a catalogue
// from a fallback is not saved. In EmptyObjectAccepted the "{}" does replace the stored text.
const ChainCase CHAIN_CASES[] = {
    {"Answer", 40, true, true, Server::Answer, true, "server", true, "chinese", SERVER.c_str(), OTHER.c_str()},
    {"Status500", 40, true, true, Server::Status500, true, "stored", true, "chinese", STORED.c_str(), OTHER.c_str()},
    {"TimeOut", 6, true, true, Server::TimeOut, true, "stored", true, "chinese", STORED.c_str(), OTHER.c_str()},
    {"BadJson", 41, true, true, Server::BadJson, true, "stored", true, "chinese", STORED.c_str(), OTHER.c_str()},
    {"EmptyObjectAccepted", 40, true, true, Server::EmptyObject, true, "", true, "chinese", "{}", OTHER.c_str()},
    {"ServerSwitchOff", 40, false, true, Server::Answer, true, "stored", false, "chinese", STORED.c_str(), OTHER.c_str()},
    {"HotFixSwitchOff", 40, true, false, Server::Status500, true, "shipped_zh", true, "chinese", STORED.c_str(), OTHER.c_str()},
    {"NothingStoredForTheLanguage", 40, true, true, Server::Status500, false, "plain", true, "chinese", "<none>", OTHER.c_str()},
    {"English", 10, true, true, Server::Answer, true, "server", true, "english", SERVER.c_str(), OTHER.c_str()},
    {"EnglishFallback", 10, true, false, Server::BadJson, true, "shipped_en", true, "english", STORED.c_str(), OTHER.c_str()},
    {"FrenchIsEnglish", 14, true, true, Server::Answer, false, "server", true, "english", SERVER.c_str(), OTHER.c_str()},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Catalogue, SummaryLoadTest, ::testing::ValuesIn(CHAIN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing is stored or shipped here and the server answers 500, so the chain runs to its end. The
// load still counts as finished, with no catalogue, so code that waits on isLoadFinish must check
// Instance as well.
TEST_F(SummaryLoadTest, AllSourcesFailingLogsNoSummaryAndFinishesTheLoad) {
    Prepare(R"({"IsUsingServer": true, "IsNeedHotFix": true})");
    server.SetFault("/live/summary", {.status = 500});
    ASSERT_TRUE(Load("mainapp"));
    EXPECT_TRUE(SummaryModel::isLoadFinish());
    EXPECT_FALSE(SummaryModel::Instance());
    EXPECT_TRUE(log.HasLine(engine::LogType::Error, "No Summary GameInfo!"));
    // Each source names the next one in its warning.
    auto warnings = log.Warnings();
    // Five sources give four warnings: each failure but the last announces the next source, and
    // the last one logs the error above.
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_NE(warnings[0].find("summaryJson_en"), std::string::npos);
    EXPECT_NE(warnings[1].find("summaryJson"), std::string::npos);
    EXPECT_NE(warnings[2].find("summary_en.json"), std::string::npos);
    EXPECT_NE(warnings[3].find("summary.json"), std::string::npos);
}

// Runs two loads against one server that answers both addresses. The server keeps its request list
// across the second Prepare, so the counts at the end cover both loads: one request to each
// address.
TEST_F(SummaryLoadTest, ADebugBuildAsksTheTestServerUnlessTheSettingsAskForProduction) {
    server.AddRoute("/test/summary", JsonReply(Catalogue("test")));
    server.AddRoute("/live/summary", JsonReply(Catalogue("live")));
    Prepare(R"({"IsUsingServer": true})");
    folders.Runtime().app().isDebugBuild = true;
    ASSERT_TRUE(Load("mainapp"));
    EXPECT_EQ(SummaryModel::Instance()->appver, "test");

    Prepare(R"({"IsUsingServer": true, "isUseProductionServerInDebug": true})");
    // Prepare made a new runtime, so the debug flag from the first half is gone and must be set
    // again.
    folders.Runtime().app().isDebugBuild = true;
    ASSERT_TRUE(Load("mainapp"));
    EXPECT_EQ(SummaryModel::Instance()->appver, "live");
    EXPECT_EQ(server.RequestsTo("/test/summary").size(), 1u);
    EXPECT_EQ(server.RequestsTo("/live/summary").size(), 1u);
}

} // namespace
