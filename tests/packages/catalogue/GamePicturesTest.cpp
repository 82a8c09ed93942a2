// The games' pictures: icons, ad pictures and banners fetched from a local server into the temporary cache,
// read back as textures, broken ones deleted; names that would leave the cache refused; one run of a
// routine at a time per game; and the local state file read back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ImageCodec.h"
#include "engine/routine/Routine.h"
#include "packages/catalogue/LocalGameStateInfo.h"
#include "packages/catalogue/SummaryModel.h"
#include "packages/loading/RoutineExecutor.h"
#include "tests/packages/PackageTestFolders.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/TestServer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every byte is 128, alpha included; the tests tell pictures apart by their size. A failed
// encoding gives an empty string, which would be served as an empty file.
std::string Png(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 128);
    return engine::ImageCodec::EncodePng(rgba.data(), width, height).value_or("");
}

// Runs the picture routines against a local server. A test sets the catalogue, runs a routine
// while frames are stepped, then looks at the cache folder, the requests the server counted and
// the log. The helpers are public because the refusal cases reach them through a GamePicturesTest
// reference, which protected access from the derived test classes would not allow.
class GamePicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<testserver::TestServer>(serverFolder.Path());
        ASSERT_TRUE(server->Start());
        // The folders mirror the addresses the routines build from the catalogue: prefix, kind,
        // game, version, file. Ad pictures have their subtype before the game. The version is part
        // of the path, so a catalogue with another version asks for another file.
        Serve("pics/icon/Game001/2/i.png", Png(80, 80));
        Serve("pics/adc/grp/Game001/1/a.png", Png(100, 70));
        Serve("pics/adc/grp/Game001/1/b.png", Png(64, 64));
        Serve("pics/adc/other/Game001/1/small.png", Png(32, 100));
        Serve("pics/banner/Game001/3/b.png", Png(300, 100));
    }
    void TearDown() override { server->Stop(); }

public:
    void Serve(const std::string& path, const std::string& bytes) { test_support::WriteFile(serverFolder.Path() / path, bytes); }

    // The catalogue for Game001; pictures named as given.
    bool SetCatalogue(int iconVersion = 2, const std::string& iconFile = "i.png", const std::string& adPics = "",
                      const std::string& banners = "") {
        const std::string prefix = server->Url("/pics");
        // The order matters, as ad pictures are known by their position: 0 is a.png, 1 the video,
        // 2 small.png of the other group, 3 b.png.
        std::string pics = adPics.empty() ? R"([{"type": "image", "filename": "a.png", "version": 1, "subtype": "grp"},
            {"type": "video", "filename": "v.mp4", "version": 1, "subtype": "grp"},
            {"type": "image", "filename": "small.png", "version": 1, "subtype": "other"},
            {"type": "image", "filename": "b.png", "version": 1, "subtype": "grp"}])"
                                          : adPics;
        std::string banner = banners.empty()
                                 ? R"([{"app": "Game001", "url_prefix": ")" + prefix + R"(", "filename": "b.png", "version": 3}])"
                                 : banners;
        return SummaryModel::HandleJson(R"({"banner": )" + banner + R"(, "gameconfig": {"Game001": {"url_prefix": ")" +
                                        prefix + R"(", "icon": {"filename": ")" + iconFile + R"(", "version": )" +
                                        std::to_string(iconVersion) + R"(}, "adPic": )" + pics + "}}}");
    }

    // The first call creates the record through the map's index operator; the name is not filled
    // in by that, so it is set here.
    GameStateInfo& Game() {
        GameStateInfo& g = LocalGameStateInfo::Instance().mLocalGameStateInfo["Game001"];
        g.gameName = "Game001";
        return g;
    }

    // Runs a routine to its end on an object of its own, stepping frames while the downloads run for real.
    void Run(engine::Routine routine) {
        // The flag is shared with the callback, so it stays valid if the wait below gives up and
        // the routine ends after this function has returned.
        auto done = std::make_shared<bool>(false);
        RoutineExecutor::Create(std::move(routine), [done] { *done = true; });
        StepUntil([done] { return *done; });
    }
    template <class F>
    void StepUntil(F condition) {
        // A fatal assertion leaves just this function, which therefore returns void; the test
        // itself goes on after a failed wait.
        ASSERT_TRUE(test_support::StepUntil(folders.Runtime(), condition)) << "the routine did not end";
    }
    std::size_t RequestsTo(const std::string& path) { return server->RequestsTo(path).size(); }
    fs::path Cached(const std::string& relative) { return folders.Cache() / relative; }
    std::size_t Saves() {
        std::size_t n = 0;
        // Saves are counted by their log message; rfind with position 0 matches at the start of
        // the text alone, so the words further inside a message do not count.
        for (const std::string& t : log.Texts(engine::LogType::Log)) n += t.rfind("LocalGameStateInfo Save use ", 0) == 0;
        return n;
    }

    // The capture stands before the folders and so also sees the app start. The server stands
    // after its folder and is destroyed before it.
    test_support::LogCapture log;
    package_test::PackageTestFolders folders;
    test_support::TempFolder serverFolder{"pictures server"};
    std::unique_ptr<testserver::TestServer> server;
};

TEST_F(GamePicturesTest, IconIsFetchedOnceAndReadBack) {
    ASSERT_TRUE(SetCatalogue());
    GameStateInfo& game = Game();
    std::vector<std::string> raised;
    game.OnIconDownloadCallback = [&](const IconInfo& icon) { raised.push_back(icon.filename + "@" + std::to_string(icon.version)); };
    EXPECT_FALSE(game.GetIcon());
    Run(game.DownloadIcon());
    EXPECT_TRUE(fs::exists(Cached("Game001/icon/i.png")));
    // The callback receives the record with the catalogue's version already in it, here 2.
    EXPECT_EQ(raised, std::vector<std::string>{"i.png@2"});
    EXPECT_TRUE(log.Has(engine::LogType::Log, "save icon :Game001"));
    EXPECT_EQ(Saves(), 1u);
    std::shared_ptr<engine::Texture2D> icon = game.GetIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width(), 80);

    // Current already: nothing fetched, still saved.
    Run(game.DownloadIcon());
    // The count covers both runs: the local version equals the catalogue's and the file is in the
    // cache, so the second run sends no request and raises no callback, but it does save.
    EXPECT_EQ(RequestsTo("/pics/icon/Game001/2/i.png"), 1u);
    EXPECT_EQ(Saves(), 2u);
    EXPECT_EQ(raised.size(), 1u);

    // A newer version the server does not have: logged, nothing changed, nothing saved.
    ASSERT_TRUE(SetCatalogue(3));
    Run(game.DownloadIcon());
    const std::string address = server->Url("/pics") + "/icon/Game001/3/";
    EXPECT_TRUE(log.HasError("download error icon :Game001 error: download Error url:" + address + "i.png"))
        << ::testing::PrintToString(log.Errors());
    // The local version moves on after a successful download, not before; otherwise the failed
    // version 3 would later count as current.
    EXPECT_EQ(game.iconInfo.version, 2);
    EXPECT_EQ(Saves(), 2u);
}

TEST_F(GamePicturesTest, AdPicturesAreFetchedAndBrokenOnesDeleted) {
    ASSERT_TRUE(SetCatalogue());
    GameStateInfo& game = Game();
    AdPicInfo first;
    first.filename = "a.png";
    first.subtype = "grp";
    game.adPic = {first}; // version 0: older than the catalogue's
    std::vector<int> positions;
    game.OnAdPicDownloadCallback = [&](const AdPicInfo&, int sortNo) { positions.push_back(sortNo); };
    Run(game.DownloadAdPic());
    // The callback gets the position in the catalogue's list. Position 1 is the video and is
    // skipped, but the local list still grows from one entry to four, so positions stay the same
    // on both sides.
    EXPECT_EQ(positions, (std::vector<int>{0, 2, 3}));
    ASSERT_EQ(game.adPic.size(), 4u);
    EXPECT_EQ(game.adPic[1].type, "video");
    EXPECT_EQ(game.adPic[1].version, 0) << "only pictures are fetched";
    EXPECT_EQ(game.adPic[3].version, 1);
    EXPECT_TRUE(fs::exists(Cached("Game001/imgs/small.png")));
    EXPECT_EQ(Saves(), 1u);

    LocalGameStateInfo& local = LocalGameStateInfo::Instance();
    auto group = local.GetAdPicTexture("Game001", "grp");
    ASSERT_TRUE(group);
    // The video shares the subtype "grp" but gives no texture, which leaves a.png and b.png in
    // list order.
    ASSERT_EQ(group->size(), 2u);
    EXPECT_EQ((*group)[0]->width(), 100);
    EXPECT_EQ((*group)[1]->width(), 64);
    auto other = local.GetAdPicTexture("Game001", "other");
    ASSERT_TRUE(other);
    // Reading is what finds a broken picture: the download accepted small.png and saved it, and
    // GetAdPicTexture drops it and deletes the file. A width of 64 still passes, 32 does not.
    EXPECT_TRUE(other->empty()) << "a 32 x 100 picture is broken";
    EXPECT_FALSE(fs::exists(Cached("Game001/imgs/small.png"))) << "and deleted";
    // An unknown group of a known game answers null, while an unknown game answers an empty list;
    // callers have to handle both.
    EXPECT_FALSE(local.GetAdPicTexture("Game001", "nogroup"));
    auto none = local.GetAdPicTexture("NoGame", "grp");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    struct Position {
        int sortNo;
        bool texture;
    };
    // Asking by position gives null for the video at 1, for 4 just past the end and for a negative
    // number.
    for (Position p : {Position{0, true}, Position{1, false}, Position{3, true}, Position{4, false}, Position{-1, false}})
        EXPECT_EQ(local.GetAdPicTexture("Game001", p.sortNo) != nullptr, p.texture) << p.sortNo;

    // The broken picture comes again; a local "video" where the catalogue has a picture is fetched every time.
    game.adPic[0].type = "video";
    Run(game.DownloadAdPic());
    Run(game.DownloadAdPic());
    // a.png is fetched by all three runs, twice because of its changed local type. small.png is
    // fetched first, deleted by the read, fetched again by the second run and found by the third,
    // which makes two. b.png stays cached after its one download.
    EXPECT_EQ(RequestsTo("/pics/adc/grp/Game001/1/a.png"), 3u);
    EXPECT_EQ(RequestsTo("/pics/adc/other/Game001/1/small.png"), 2u);
    EXPECT_EQ(RequestsTo("/pics/adc/grp/Game001/1/b.png"), 1u);
    EXPECT_EQ(game.adPic[0].type, "video") << "the local type never changes";
}

TEST_F(GamePicturesTest, BannersWaitForTheCatalogue) {
    LocalGameStateInfo& local = LocalGameStateInfo::Instance();
    std::vector<std::string> raised;
    local.OnBannerDownloadCallback = [&](const BannerInfo& b) { raised.push_back(b.app + "@" + std::to_string(b.version)); };
    auto done = std::make_shared<bool>(false);
    // The routine starts while there is no catalogue. It must neither end nor fail but wait, which
    // the 30 frames and the request count of 0 show; the same routine then finishes once the
    // catalogue is set.
    RoutineExecutor::Create(local.DownloadBanner(), [done] { *done = true; });
    for (int i = 0; i < 30; ++i) folders.Runtime().Step(1.0f / 60);
    EXPECT_FALSE(*done);
    EXPECT_EQ(server->RequestCount(), 0u);
    ASSERT_TRUE(SetCatalogue());
    StepUntil([done] { return *done; });
    EXPECT_TRUE(fs::exists(Cached("Game001/banner/b.png")));
    EXPECT_EQ(raised, std::vector<std::string>{"Game001@3"});
    EXPECT_TRUE(log.Has(engine::LogType::Log, "save banner :b.png"));
    ASSERT_TRUE(local.GetBannerInfo("Game001"));
    // The local banner record takes over the catalogue's fields, including the address prefix.
    EXPECT_EQ(local.GetBannerInfo("Game001")->url_prefix, server->Url("/pics"));
    std::shared_ptr<engine::Texture2D> banner = local.GetBannerTexture("Game001");
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->width(), 300);
    EXPECT_FALSE(local.GetBannerTexture("Game002"));
    EXPECT_EQ(Saves(), 1u);
}

TEST_F(GamePicturesTest, NamesThatLeaveTheCacheAreRefused) {
    // Both steps are functions because the order counts: the catalogue of a case has to be in
    // place before its routine is made and run.
    struct Case {
        std::string name;
        std::function<bool(GamePicturesTest&)> catalogue;
        std::function<engine::Routine(GamePicturesTest&)> routine;
    };
    const std::string prefix = server->Url("/pics");
    const std::vector<Case> cases = {
        {"icon file", [](GamePicturesTest& t) { return t.SetCatalogue(2, "../../evil.png"); },
         [](GamePicturesTest& t) { return t.Game().DownloadIcon(); }},
        {"ad picture file",
         [](GamePicturesTest& t) {
             // The JSON escape stands for one backslash, so the name is "..\evil.png": the
             // backslash is refused as well as the slash.
             return t.SetCatalogue(2, "i.png", R"([{"type": "image", "filename": "..\\evil.png", "version": 1, "subtype": "grp"}])");
         },
         [](GamePicturesTest& t) { return t.Game().DownloadAdPic(); }},
        {"banner app",
         [prefix](GamePicturesTest& t) {
             // The app name becomes a folder below the cache, so it is held to the same rule as
             // file names.
             return t.SetCatalogue(2, "i.png", "", R"([{"app": "../x", "url_prefix": ")" + prefix + R"(", "filename": "b.png", "version": 3}])");
         },
         [](GamePicturesTest&) { return LocalGameStateInfo::Instance().DownloadBanner(); }},
        {"banner file",
         [prefix](GamePicturesTest& t) {
             // This path would stay inside the cache and is refused all the same: a file name may
             // not hold a folder part.
             return t.SetCatalogue(2, "i.png", "", R"([{"app": "Game001", "url_prefix": ")" + prefix + R"(", "filename": "x/b.png", "version": 3}])");
         },
         [](GamePicturesTest&) { return LocalGameStateInfo::Instance().DownloadBanner(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.catalogue(*this));
        // The log keeps growing over the cases, so each is measured against the count before it
        // and must add exactly one error.
        const std::size_t errors = log.Errors().size();
        Run(c.routine(*this));
        EXPECT_EQ(log.Errors().size(), errors + 1) << ::testing::PrintToString(log.Errors());
        EXPECT_TRUE(log.HasError("Refused "));
    }
    // The refusal comes before any request is sent, and a refused run does not save the state
    // either.
    EXPECT_EQ(server->RequestCount(), 0u);
    EXPECT_FALSE(fs::exists(folders.Cache().parent_path() / "evil.png"));
    EXPECT_EQ(Saves(), 0u);
}

TEST_F(GamePicturesTest, TwoRunsOfOneRoutineNeverFetchTogether) {
    ASSERT_TRUE(SetCatalogue());
    testserver::TestFault slow;
    // The delay keeps the first download under way while the second run starts; with a quick
    // answer the two might never overlap.
    slow.delay = 300ms;
    server->SetFault("/pics/icon/", slow);
    GameStateInfo& game = Game();
    auto first = std::make_shared<bool>(false);
    auto second = std::make_shared<bool>(false);
    RoutineExecutor::Create(game.DownloadIcon(), [first] { *first = true; });
    RoutineExecutor::Create(game.DownloadIcon(), [second] { *second = true; });
    StepUntil([&] { return *first && *second; });
    EXPECT_EQ(RequestsTo("/pics/icon/Game001/2/i.png"), 1u) << "the second run found the icon the first fetched";
    // Both runs save: the second waits for the first, finds nothing left to fetch and still writes
    // the state.
    EXPECT_EQ(Saves(), 2u);
    EXPECT_TRUE(game.GetIcon());
}

TEST_F(GamePicturesTest, LocalStateFileReadsBackWithItsArraysAndNulls) {
    ASSERT_TRUE(SetCatalogue());
    Run(Game().DownloadIcon());
    Game().SetGameState(GameState::Latest);
    // Indexing creates the banner record, and only the file name is set, so "app" is written as an
    // empty string below.
    LocalGameStateInfo::Instance().mLocalBannerInfoDic["Game001"].filename = "b.png";
    ASSERT_TRUE(LocalGameStateInfo::Instance().Save());
    const std::string text = package_test::PackageTestFolders::Read(folders.Persistent() / "localgamestateinfo.json");
    // Maps are written as arrays of Key and Value pairs, the game state as a number (Latest is 2),
    // and unset records as null rather than left out.
    EXPECT_EQ(text, R"({"mLocalGameStateInfo":[{"Key":"Game001","Value":{"gameName":"Game001","gameState":2,)"
                    R"("isNewGame":false,"showName":"","version":0,"iconInfo":{"filename":"i.png","version":2},"adPic":[]}}],)"
                    R"("mLocalBannerInfoDic":[{"Key":"Game001","Value":{"app":"","url_prefix":"","filename":"b.png","version":0}}],)"
                    R"("mLocalMainAppStateInfo":null,"MainResourcesManifest":null,"SugGameResourcesManifest":null,)"
                    R"("ResAssetBundleInfo":null})");
    // The new run uses the same folders, so what is read from here on comes from the saved file.
    // The instance is asked for again instead of using a reference from before the restart.
    folders.NewRuntime();
    LocalGameStateInfo& back = LocalGameStateInfo::Instance();
    ASSERT_TRUE(back.GetGameStateInfo("Game001"));
    EXPECT_EQ(back.GetGameStateInfo("Game001")->GetGameState(), GameState::Latest);
    EXPECT_EQ(back.GetGameStateInfo("Game001")->iconInfo.filename, "i.png");
    EXPECT_EQ(back.GetBannerInfo("Game001")->filename, "b.png");
    EXPECT_FALSE(back.mLocalMainAppStateInfo);
    EXPECT_FALSE(back.SugGameResourcesManifest);
    ASSERT_TRUE(back.GetGameStateInfo("Game001")->GetIcon()) << "the cached icon outlives the run";
}

} // namespace
