// The download layer's script face, driven from Lua: the queue's operations and events, the downloader's
// getters and setters, the enumerations, and the extra resources.
#include <gtest/gtest.h>

#include "engine/lua/ClassList.h"
#include "engine/setup/EngineClasses.h"
#include "packages/download/DownloadClasses.h"
#include "packages/download/ExtendResManager.h"
#include "packages/download/GameDownloaderManager.h"
#include "packages/layout/Common.h"
#include "tests/packages/PackageTestFolders.h"
#include "tests/support/ScriptClassTest.h"

namespace {

// Class list for the fixture's script state: the engine's classes and the download layer's
// together. One test below passes AddDownloadClasses alone, to show that the download list does
// not depend on the engine's.
void EngineAndDownloadClasses(engine::lua::ClassList& classes) {
    engine::AddEngineClasses(classes);
    AddDownloadClasses(classes);
}

// Members are destroyed in reverse order of declaration: the script state first, then the folders
// with their runtime, and the log last. Keep that order when adding members that refer to one
// another.
class DownloadClassesTest : public ::testing::Test {
protected:
    void StepSeconds(double seconds) {
        // Rounds to whole frames: 1.5 s gives 90.5, cut to 90 steps. The added half keeps a
        // product that lands just under a whole number from losing a frame.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) folders.Runtime().Step(1.0f / 60);
    }

    test_support::LogCapture log; // outlives the run: downloads still ending may log
    package_test::PackageTestFolders folders;
    scripttest::ScriptClassTest script{EngineAndDownloadClasses};
};

TEST_F(DownloadClassesTest, EnumerationsAndConstants) {
    // The closing loop walks the tables with pairs, as a script might, and fails on a key that is
    // no string or that starts with two underscores, so registration must keep its internal
    // entries out of plain iteration.
    script.Exec(R"(
        assert(GameDownloaderManager.MAX_WORKER == 5)
        assert(emErrorCode.None == 0 and emErrorCode.PreprocessError == 3 and emErrorCode.InvalidURL == 1001)
        assert(emErrorCode.LoadNewResourcesManiFestFailed == 105 and emErrorCode.InvalidPackageName == 2001)
        assert(GameDownloader.emState.None == 0 and GameDownloader.emState.DownloadManifeset == 2)
        assert(GameDownloader.emState.Cancel == 8 and GameDownloader.emState.Max == 10)
        assert(PackageDownloader.emState.DownloadBundle == 2 and PackageDownloader.emState.Max == 7)
        assert(ExtendResInfo.UpdateType.Delete == 1 and ExtendResInfo.UpdateType.Update == 2)
        for _, name in ipairs({"GameDownloaderManager", "GameDownloader", "PackageDownloader", "ExtendResInfo",
                               "ExtendResManager", "emErrorCode"}) do
            for k, v in pairs(_G[name]) do
                assert(type(k) == "string" and k:sub(1, 2) ~= "__", name .. ": " .. tostring(k))
            end
        end
    )");
}

// The package layer's list takes these in, and its own tests register that list without the engine's.
TEST_F(DownloadClassesTest, TheListRegistersWithoutTheEngineClassesToo) {
    // A second script state that lives beside the fixture's own. The Lua line then shows that
    // Instance and a method call work without the engine's classes.
    scripttest::ScriptClassTest alone(AddDownloadClasses);
    EXPECT_TRUE(alone.registered);
    alone.Exec("assert(GameDownloaderManager.Instance:DownloadingCount() == 0)");
}

TEST_F(DownloadClassesTest, ScriptsQueueUpdatesAndHearTheEvents) {
    // Without an address hook a run ends with PreprocessError, and the InvalidURL expected further
    // down would not be reached.
    Common::GetBundleDownloadURLBySubGameFunc() = [](const std::string& url, const std::string& name) {
        return url + name + "/";
    };
    // The variables are globals because the second script reads them again. Addresses may be a
    // table or a single string, and "Game" and "game" share one downloader, so the second request
    // reports one Cancel and one end. No frame has run yet, hence the count of 0.
    script.Exec(R"(
        queue = GameDownloaderManager.Instance
        updates, dones, errors = {}, {}, {}
        queue.OnUpdate:Add(function(d) updates[#updates + 1] = d.CurrentState end)
        queue.OnDone:Add(function(d) dones[#dones + 1] = d.GamePackName end)
        queue.OnError:Add(function(d, code, message) errors[#errors + 1] = {code, message} end)
        queue:StartDownload({"http://127.0.0.1:1/"}, "Game")
        queue:StartDownload("http://127.0.0.1:1/", "game")  -- cancels the idle downloader first
        assert(#updates == 1 and updates[1] == GameDownloader.emState.Cancel)
        assert(#dones == 1)
        queue:StartCheckDownloadSize({}, "empty")
        queue:StartDownload({}, "none")
        assert(queue:GetDownloader("GAME") == queue:GetDownloader("game"))
        assert(queue:GetDownloader("missing") == nil)
        assert(queue:DownloadingCount() == 0)
    )");
    // The queue starts its requests one second after the first one and removes finished
    // downloaders in later passes. At 1.5 s the starts have happened and the pass at two seconds
    // has not, so "none" can still be looked up.
    StepSeconds(1.5);
    // Errors are filtered by code and text instead of counted as a whole, because the "game" run
    // has an address and may add an error of another kind. Cancel and abort report their state
    // within the call, so the last entry of updates can be checked without a frame in between.
    script.Exec(R"(
        assert(queue:DownloadingCount() == 2, queue:DownloadingCount())  -- the two updates; the size check not
        local d = queue:GetDownloader("none")
        assert(d.IsDone and d.IsDownload and d.IsFailed)
        assert(d.ErrorCode == emErrorCode.InvalidURL)
        assert(d.CurrentState == GameDownloader.emState.Failed)
        assert(d.CurrentProgress == 0 and d.CurrentStateProgress >= 0)
        assert(d.CurrentStateCompleteValue >= 0 and d.CurrentStateTotalValue >= 0)
        d.GamePackName = "renamed"
        d.TotalSize = 4096
        assert(d.GamePackName == "renamed" and d.TotalSize == 4096)
        local invalid = 0
        for _, e in ipairs(errors) do
            if e[1] == emErrorCode.InvalidURL and e[2] == "Empty URL" then invalid = invalid + 1 end
        end
        assert(invalid == 2, invalid)  -- "empty" and "none"
        queue:CancelDownload("game")
        assert(updates[#updates] == GameDownloader.emState.Cancel)
        queue:AbortDownload("game")
        assert(updates[#updates] == GameDownloader.emState.Abort)
        queue:Reset("game")
        assert(queue:GetDownloader("game").CurrentState == GameDownloader.emState.None)
    )");
}

TEST_F(DownloadClassesTest, ScriptsFillTheExtraResourcesAndStartADownload) {
    // The dictionary is assigned as a whole Lua table and read back by key. The path leaves the
    // persistent folder on purpose, so DownloadOne refuses it and the callback is just there to be
    // accepted as an argument.
    script.Exec(R"(
        local info = ExtendResInfo()
        info.url = "http://127.0.0.1:1/files/"
        info.localPath = "../outside/a.png"
        info.version = 3
        info.md5 = "0123456789abcdef0123456789abcdef"
        info.updateType = ExtendResInfo.UpdateType.Update
        local manager = ExtendResManager.Instance
        manager.ExtendResInfoDic = {one = info}
        assert(manager.ExtendResInfoDic.one.version == 3)
        manager:MergeInfo({}, {one = info})
        routine = manager:DownloadOne("one", function(bytes, speed, progress) end)
        missing = manager:DownloadOne("nothing")
    )");
    // The test steps no frame, so the refusal has to be logged during the DownloadOne call itself.
    EXPECT_TRUE(log.Has(engine::LogType::Error, "localPath outside the persistent folder: ../outside/a.png"));
    ASSERT_EQ(ExtendResManager::Instance()->ExtendResInfoDic.count("one"), 1u);
    EXPECT_EQ(ExtendResManager::Instance()->ExtendResInfoDic.at("one")->updateType, ExtendResInfo::UpdateType::Update);
    // An unknown id also yields a routine that has ended, not nil, so a script can read isDone
    // without checking first.
    script.Exec("assert(routine.isDone and missing.isDone)");
}

} // namespace
