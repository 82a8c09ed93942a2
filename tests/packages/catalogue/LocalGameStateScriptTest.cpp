// The local game state as scripts reach it, in a real interpreter: records shared with the maps, the
// notifications, the main-app record, and a picture routine yielded on from a script coroutine.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/assets/ImageCodec.h"
#include "engine/setup/EngineClasses.h"
#include "packages/PackageBindings.h"
#include "packages/catalogue/LocalGameStateInfo.h"
#include "packages/catalogue/SummaryModel.h"
#include "tests/packages/PackageTestFolders.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptClassTest.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/TestServer.h"

namespace {

using namespace std::chrono_literals;

// The first script block fills the state and starts a coroutine, C++ steps frames until the
// download has ended, a second block checks the result, and the state file is read last.
TEST(LocalGameStateScript, ScriptsKeepRecordsAndFetchPictures) {
    test_support::LogCapture log;
    package_test::PackageTestFolders folders;
    test_support::TempFolder served{"script pictures"};
    std::vector<std::uint8_t> rgba(70 * 70 * 4, 90);
    test_support::WriteFile(served.Path() / "pics/icon/Game001/1/i.png",
                            engine::ImageCodec::EncodePng(rgba.data(), 70, 70).value_or(""));
    testserver::TestServer server(served.Path());
    ASSERT_TRUE(server.Start());
    // The catalogue must be known before the script runs, as DownloadIcon takes the address and
    // version from it.
    ASSERT_TRUE(SummaryModel::HandleJson(R"({"gameconfig": {"Game001": {"url_prefix": ")" + server.Url("/pics") +
                                         R"(", "icon": {"filename": "i.png", "version": 1}}}})"));

    RegisterPackageTypes();
    // The script needs both sets of classes: SceneObject comes from the engine, the game state
    // records from the packages.
    scripttest::ScriptClassTest script([](engine::lua::ClassList& c) {
        engine::AddEngineClasses(c);
        AddPackageClasses(c);
    });
    // Adding a key twice must raise a script error, hence the pcall. Setting the same state twice
    // notifies twice: the callback follows the call, not a change of value. "icons" and "done" are
    // globals on purpose, since the later block and the C++ side read them after this chunk and
    // its locals are gone.
    script.Exec(R"(
        local L = LocalGameStateInfo.Instance
        assert(LocalGameStateInfo.Load():GetGameList().Count == 0)
        local g = GameStateInfo()
        g.gameName = "Game001"
        L.mLocalGameStateInfo:Add("Game001", g)
        assert(not pcall(function() L.mLocalGameStateInfo:Add("Game001", g) end))
        assert(L.mLocalGameStateInfo.Count == 1 and L.mLocalGameStateInfo:ContainsKey("Game001"))
        assert(L:GetGameList()[0] == "Game001")
        L:GetGameStateInfo("Game001").isNewGame = true
        assert(g.isNewGame, "the map holds the script's record")
        local ok, same = L.mLocalGameStateInfo:TryGetValue("Game001")
        assert(ok and same.gameName == "Game001")
        assert(L:GetGameStateInfo("nobody") == nil and L:GetBannerInfo("nobody") == nil)

        local changed = {}
        g.OnGameStateChangeCallback = function(name) changed[#changed + 1] = name end
        g:SetGameState(GameState.Latest)
        g:SetGameState(GameState.Latest)
        assert(#changed == 2 and changed[1] == "Game001" and g:GetGameState() == GameState.Latest)

        assert(L.mLocalMainAppStateInfo == nil)
        L.mLocalMainAppStateInfo = MainAppStateInfo()
        L.mLocalMainAppStateInfo.minVersion = "1.2"
        L.mLocalMainAppStateInfo.version = 5
        L.SugGameResourcesManifest = {game = "manifest"}
        assert(L.SugGameResourcesManifest.game == "manifest" and L.ResAssetBundleInfo == nil)

        icons = {}
        g.OnIconDownloadCallback = function(icon) icons[#icons + 1] = icon.filename .. "@" .. icon.version end
        local host = SceneObject("host").transform
        host:StartCoroutine(function()
            coroutine.yield(g:DownloadIcon())
            done = g:GetIcon().width
        end)
    )");
    // "done" gets its value after the yielded routine has ended and the icon was read. If that
    // never happens, the next block fails on its first assertion and prints the value.
    test_support::StepUntil(folders.Runtime(), [&] { return script.lua.GetGlobal<int>("done").has_value(); });
    // The width 70 is that of the served picture. The game has no ad pictures and no banner, so
    // both ways of asking for an ad picture, by group and by position 0, give nil, as does the
    // banner.
    script.Exec(R"(
        assert(done == 70, tostring(done))
        assert(#icons == 1 and icons[1] == "i.png@1", icons[1])
        assert(LocalGameStateInfo.Instance:GetAdPicTexture("Game001", "none") == nil)
        assert(LocalGameStateInfo.Instance:GetAdPicTexture("Game001", 0) == nil)
        assert(LocalGameStateInfo.Instance:GetBannerTexture("Game001") == nil)
    )");
    // The script does not call Save itself; the download saves the state when it ends, together
    // with the records set before it.
    const std::string text = package_test::PackageTestFolders::Read(folders.Persistent() / "localgamestateinfo.json");
    EXPECT_NE(text.find(R"("mLocalMainAppStateInfo":{"minVersion":"1.2","version":5})"), std::string::npos) << text;
    // A plain script table put in the manifest field is written as a JSON object.
    EXPECT_NE(text.find(R"("SugGameResourcesManifest":{"game":"manifest"})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("gameState":2)"), std::string::npos) << text;
    server.Stop();
}

} // namespace
