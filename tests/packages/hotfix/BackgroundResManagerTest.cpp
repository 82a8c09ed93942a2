// Hot-fix tasks: fetched and unzipped in the background over a real socket, deployed at the next start.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/services/CryptUtils.h"
#include "core/services/ZipHelper.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "packages/catalogue/SummaryModel.h"
#include "packages/hotfix/BackgroundResManager.h"
#include "packages/hotfix/GameResourceManager.h"
#include "tests/packages/PackageTestFolders.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/TestServer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using State = BackgroundResManager::TaskState;

// Each test gets its own folders, server and runtime. The manager reads its stored tasks from
// task_info.json, so tests that start from a stored list write that file before they first ask for
// the manager.
class HotfixTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The package: a main-app file that the fix replaces and one it adds.
        test_support::WriteFile(source.Path() / "mainapp" / "ResourcesManifest.cfg", "new manifest");
        test_support::WriteFile(source.Path() / "mainapp" / "lua" / "fix.lua.txt", "return 2");
        fs::create_directories(served.Path() / "fix");
        // The zip holds the content of the source folder, so its entries start with "mainapp/",
        // the package folder they are later deployed into.
        ZipHelper::CreateZip(source.Path().string(), (served.Path() / "fix" / "p1.zip").string());
        md5 = CryptUtils::Md5FromFile((served.Path() / "fix" / "p1.zip").string());
        ASSERT_EQ(md5.size(), 32u);
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override { server.Stop(); }

    BackgroundResManager* Manager() { return BackgroundResManager::Instance(); }
    fs::path Background() const { return folders.Persistent() / "AssetBundle" / "background"; }
    std::string TaskFile() const { return package_test::PackageTestFolders::Read(Background() / "task_info.json"); }

    // Steps frames (real sockets run meanwhile) until done answers true.
    bool StepUntil(const std::function<bool()>& done) { return test_support::StepUntil(folders.Runtime(), done); }
    // The short sleep gives the socket work real time to proceed. The frame clock runs much faster
    // than the wall clock: 120 frames are two seconds for the manager but can pass in a fraction
    // of that.
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            folders.Runtime().Step(1.0f / 60);
            std::this_thread::sleep_for(1ms);
        }
    }
    // A routine needs a component to run on, so a bare one is made for it. The answer is false
    // when the routine has not ended within the wait limit.
    bool RunToEnd(engine::Routine routine) {
        auto* owner = engine::SceneObject::Create("deployer")->AddComponent<engine::Component>();
        engine::RoutineHandle handle = owner->StartRoutine(std::move(routine));
        return StepUntil([&] { return handle.IsDone(); });
    }
    // Writes the fields in the same order as the manager saves them, because one test compares the
    // whole file as text. The url is the folder part only; the file name is a field of its own.
    std::string TaskJson(const std::string& file, int state, const std::string& digest) const {
        return R"({"url":")" + server.Url("/fix/") + R"(","md5":")" + digest + R"(","luaCmd":"","fileName":")" + file +
               R"(","downloadedTime":"","deployedTime":"","_state":)" + std::to_string(state) + "}";
    }

    test_support::LogCapture log;
    package_test::PackageTestFolders folders;
    test_support::TempFolder source{"hotfix source"};
    test_support::TempFolder served{"hotfix server"};
    // Built from served, so it must be declared after it. Members are destroyed in reverse order,
    // which also makes the server go before its folder.
    testserver::TestServer server{served.Path()};
    std::string md5;
};

// Plays three starts of the app on the same folders: the first fetches and unzips, the second
// deploys and runs the command, the third finds nothing to do.
TEST_F(HotfixTest, AFixFetchedInOneRunIsDeployedWithItsCommandAtTheNextStart) {
    test_support::WriteFile(folders.LivePackage("mainapp") / "ResourcesManifest.cfg", "old manifest");
    // The raw string around the command uses the delimiter J because the text "Fix.Apply()"
    // followed by a quote would end a plain raw string early.
    ASSERT_TRUE(SummaryModel::HandleJson(R"({"hotfixInfo": {"url": ")" + server.Url("/fix/p1.zip") +
                                         R"J(", "luaCmd": "Fix.Apply()", "md5": ")J" + md5 + "\"}}"));
    BackgroundResManager* manager = Manager();
    // Waiting for the state alone is not enough, since the stored list is read as well; the file
    // must have been written too.
    ASSERT_TRUE(StepUntil([&] { return manager->tasks[0]->state() == State::ToBeCopied && !TaskFile().empty(); }));
    EXPECT_TRUE(fs::exists(Background() / "unzipped" / "mainapp" / "lua" / "fix.lua.txt"));
    EXPECT_EQ(manager->tasks[0]->downloadedTime.size(), 14u);
    // Nothing is deployed while the app runs; with nothing left to fetch the loop ends.
    EXPECT_EQ(package_test::PackageTestFolders::Read(folders.LivePackage("mainapp") / "ResourcesManifest.cfg"),
              "old manifest");
    // About 6.7 seconds of the frame clock, time enough for the loop to see that nothing is left
    // to fetch.
    StepFrames(400);
    EXPECT_FALSE(manager->IsLoopRunning());
    // The address is stored without its file name, and state 2 is ToBeCopied, the point at which
    // the next start takes over.
    EXPECT_EQ(TaskFile(), R"({"tasks":[{"url":")" + server.Url("/fix/") + R"(","md5":")" + md5 +
                              R"J(","luaCmd":"Fix.Apply()","fileName":"p1.zip","downloadedTime":")J" +
                              manager->tasks[0]->downloadedTime + R"(","deployedTime":"","_state":2}]})");
    EXPECT_TRUE(log.HasLine(engine::LogType::Log, "ToBeDownloaded -> ToBeUncompressed"));
    EXPECT_TRUE(log.HasLine(engine::LogType::Log, "ToBeUncompressed -> ToBeCopied"));

    // The next start: the runner goes in, then the deployment runs first.
    folders.NewRuntime();
    std::vector<std::string> ran;
    BackgroundResManager::SetLuaExecutor([&](const std::string& cmd) { ran.push_back(cmd); });
    // The new runtime's manager knows the task only from the stored file.
    ASSERT_EQ(Manager()->tasks[0]->state(), State::ToBeCopied);
    ASSERT_TRUE(RunToEnd(BackgroundResManager::CheckTaskFinished()));
    // A marker for whatever follows the deployment; its place after the command in the list shows
    // that the command had already run when the routine ended.
    ran.push_back("template");
    EXPECT_EQ(ran, (std::vector<std::string>{"Fix.Apply()", "template"}));
    EXPECT_EQ(package_test::PackageTestFolders::Read(folders.LivePackage("mainapp") / "ResourcesManifest.cfg"),
              "new manifest");
    EXPECT_EQ(package_test::PackageTestFolders::Read(folders.LivePackage("mainapp") / "lua" / "fix.lua.txt"), "return 2");
    EXPECT_FALSE(fs::exists(Background() / "unzipped"));
    EXPECT_FALSE(fs::exists(Background() / "p1.zip"));
    const auto& task = Manager()->tasks[0];
    EXPECT_EQ(task->state(), State::Finished);
    EXPECT_EQ(task->deployedTime.size(), 14u);
    // The finished state has to reach the file, or the next start would deploy the same package
    // again.
    EXPECT_NE(TaskFile().find(R"("_state":4)"), std::string::npos);

    // A third start deploys nothing again.
    folders.NewRuntime();
    ran.clear();
    BackgroundResManager::SetLuaExecutor([&](const std::string& cmd) { ran.push_back(cmd); });
    ASSERT_TRUE(RunToEnd(BackgroundResManager::CheckTaskFinished()));
    EXPECT_TRUE(ran.empty());
}

TEST_F(HotfixTest, APackageWithAnotherDigestIsDeletedNeverUnzippedAndRetriedOnlyAtTheNextPass) {
    // The digest has the usual 32 characters, so it is the comparison that rejects the package and
    // not its length.
    BackgroundResManager::AddTask(server.Url("/fix/p1.zip"), "Fix.Apply()", std::string(32, '0'));
    BackgroundResManager::Run();
    BackgroundResManager* manager = Manager();
    ASSERT_TRUE(StepUntil([&] { return manager->tasks[0]->isErrorExist; }));
    StepFrames(120); // two seconds of the frame clock: the failed step is not repeated meanwhile
    // A single request after two seconds shows that the failed step waits for the next pass
    // instead of being repeated each frame.
    EXPECT_EQ(server.RequestsTo("/fix/p1.zip").size(), 1u);
    EXPECT_EQ(manager->tasks[0]->state(), State::ToBeDownloaded);
    EXPECT_FALSE(fs::exists(Background() / "p1.zip"));
    EXPECT_FALSE(fs::exists(Background() / "unzipped"));
    EXPECT_TRUE(manager->IsLoopRunning());
    ASSERT_TRUE(StepUntil([&] { return server.RequestsTo("/fix/p1.zip").size() == 2u; })); // the next pass
    EXPECT_FALSE(fs::exists(Background() / "unzipped"));
}

TEST_F(HotfixTest, ALowerCaseDigestMatchesAndASecondRunWhileTheLoopRunsDoesNothing) {
    std::string lower = md5;
    // The cast to unsigned char is required: tolower is undefined for a negative char value.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    BackgroundResManager::AddTask(server.Url("/fix/p1.zip"), "", lower);
    BackgroundResManager::Run();
    // The second call comes before any frame, while the first loop is still busy; a second loop
    // would show up as a second request.
    BackgroundResManager::Run();
    BackgroundResManager* manager = Manager();
    ASSERT_TRUE(StepUntil([&] { return manager->tasks[0]->state() == State::ToBeCopied; }));
    BackgroundResManager::Run();
    StepFrames(30);
    EXPECT_EQ(server.RequestsTo("/fix/p1.zip").size(), 1u);
    EXPECT_FALSE(manager->tasks[0]->isErrorExist);
}

TEST_F(HotfixTest, AStoredListAt4And2And0EndsOnePassAt4And2And2InItsOrder) {
    // This file exists on the server, yet its task is finished, so it must not be requested.
    test_support::WriteFile(served.Path() / "fix" / "p0.zip", "unused");
    // The digests "AA" and "BB" match nothing. That does no harm, as tasks at states 4 and 2 have
    // no download or check ahead of them in this loop.
    test_support::WriteFile(Background() / "task_info.json",
                            R"({"tasks":[)" + TaskJson("p0.zip", 4, "AA") + "," + TaskJson("p2.zip", 2, "BB") + "," +
                                TaskJson("p1.zip", 0, md5) + "]}");
    BackgroundResManager* manager = Manager();
    ASSERT_EQ(manager->tasks.Count(), 3);
    BackgroundResManager::Run();
    ASSERT_TRUE(StepUntil([&] { return !manager->IsLoopRunning(); }));
    std::string expected = R"({"tasks":[)" + TaskJson("p0.zip", 4, "AA") + "," + TaskJson("p2.zip", 2, "BB") + "," +
                           TaskJson("p1.zip", 2, md5) + "]}";
    std::string stamp = manager->tasks[2]->downloadedTime;
    ASSERT_EQ(stamp.size(), 14u);
    // Only the fetched task gains a time stamp, and it is last in the list, hence rfind. The
    // replaced text "downloadedTime":"" is 19 characters long.
    expected.replace(expected.rfind(R"("downloadedTime":"")"), 19, R"("downloadedTime":")" + stamp + "\"");
    EXPECT_EQ(TaskFile(), expected);
    EXPECT_EQ(server.RequestsTo("/fix/p0.zip").size(), 0u);
    EXPECT_EQ(server.RequestsTo("/fix/p2.zip").size(), 0u);
}

TEST_F(HotfixTest, TheDigestIsCheckedAgainBeforeTheUnzipAndAnUnknownStateReadsAsToBeDownloaded) {
    // A stored package at ToBeUncompressed whose bytes changed since its download.
    test_support::WriteFile(Background() / "p1.zip", "tampered");
    test_support::WriteFile(Background() / "task_info.json", R"({"tasks":[)" + TaskJson("p1.zip", 1, md5) + "]}");
    BackgroundResManager* manager = Manager();
    BackgroundResManager::Run();
    // Nothing is stepped between Run and this check: for a package already on disk, the digest is
    // compared within the call itself.
    EXPECT_FALSE(fs::exists(Background() / "p1.zip"));
    EXPECT_FALSE(fs::exists(Background() / "unzipped"));
    EXPECT_EQ(manager->tasks[0]->state(), State::ToBeDownloaded);
    EXPECT_TRUE(manager->tasks[0]->isErrorExist);
    // The next pass fetches it again, and it unzips.
    ASSERT_TRUE(StepUntil([&] { return manager->tasks[0]->state() == State::ToBeCopied; }));
    EXPECT_TRUE(fs::exists(Background() / "unzipped" / "mainapp" / "ResourcesManifest.cfg"));

    folders.NewRuntime();
    test_support::WriteFile(Background() / "task_info.json", R"({"tasks":[)" + TaskJson("p1.zip", 7, md5) + "]}");
    // State 7 matches no known state, so the task starts over from the download. The manager is
    // first asked for after the file was written, so it reads this list.
    EXPECT_EQ(Manager()->tasks[0]->state(), State::ToBeDownloaded);
    EXPECT_TRUE(Manager()->HasTaskToRun());
}

// The stored state claims an unzipped package, but no such folder exists. Deployment must step
// back, drop the zip and run no command.
TEST_F(HotfixTest, AMissingUnzipFolderSendsTheTaskBackAndLaterPassesFetchItAgain) {
    test_support::WriteFile(Background() / "p1.zip", "whatever");
    test_support::WriteFile(Background() / "task_info.json", R"({"tasks":[)" + TaskJson("p1.zip", 2, md5) + "]}");
    std::vector<std::string> ran;
    BackgroundResManager::SetLuaExecutor([&](const std::string& cmd) { ran.push_back(cmd); });
    ASSERT_TRUE(RunToEnd(BackgroundResManager::CheckTaskFinished()));
    BackgroundResManager* manager = Manager();
    EXPECT_EQ(manager->tasks[0]->state(), State::ToBeUncompressed);
    EXPECT_TRUE(manager->tasks[0]->isErrorExist);
    EXPECT_FALSE(fs::exists(Background() / "p1.zip"));
    EXPECT_TRUE(ran.empty());
    EXPECT_NE(TaskFile().find(R"("_state":1)"), std::string::npos);
    // The task is at ToBeUncompressed but its zip is gone, so the loop has to download it once
    // before it can unzip.
    BackgroundResManager::Run();
    ASSERT_TRUE(StepUntil([&] { return manager->tasks[0]->state() == State::ToBeCopied; }));
    EXPECT_EQ(server.RequestsTo("/fix/p1.zip").size(), 1u);
}

TEST_F(HotfixTest, ACommandWithoutARunnerOrThatRaisesStaysToBeExecuted) {
    // An empty package folder is enough for the copy step to succeed, which lets the test reach
    // the command.
    fs::create_directories(Background() / "unzipped" / "mainapp");
    auto task = TaskJson("p1.zip", 2, md5);
    // The replaced text "luaCmd":"" is 11 characters long.
    task.replace(task.find(R"("luaCmd":"")"), 11, R"J("luaCmd":"x()")J");
    test_support::WriteFile(Background() / "task_info.json", R"({"tasks":[)" + task + "]}");
    // No runner has been set yet, so the files are deployed but the command is kept, with the
    // error flag raised, for a later pass.
    ASSERT_TRUE(RunToEnd(BackgroundResManager::CheckTaskFinished()));
    EXPECT_EQ(Manager()->tasks[0]->state(), State::ToBeExecuted);
    EXPECT_TRUE(Manager()->tasks[0]->isErrorExist);

    // An exception from the runner must not escape the loop. It is logged, and the task keeps its
    // state so that the command can be tried again.
    BackgroundResManager::SetLuaExecutor([](const std::string&) { throw std::runtime_error("lua failed"); });
    BackgroundResManager::Run(); // the background loop runs a command left behind
    StepFrames(5);
    EXPECT_EQ(Manager()->tasks[0]->state(), State::ToBeExecuted);
    EXPECT_TRUE(log.HasError("Hot-fix command failed: lua failed"));
    int calls = 0;
    BackgroundResManager::SetLuaExecutor([&](const std::string&) { ++calls; });
    ASSERT_TRUE(StepUntil([&] { return Manager()->tasks[0]->state() == State::Finished; }));
    // The command runs once when it succeeds; reaching Finished stops further passes from calling
    // it.
    EXPECT_EQ(calls, 1);
}

TEST_F(HotfixTest, AnnouncementsWithoutAddressDigestOrFileAddNothingAndAnEmptyListEndsTheLoop) {
    BackgroundResManager::AddTask("", "", md5);
    BackgroundResManager::AddTask(server.Url("/fix/p1.zip"), "", "");
    BackgroundResManager::AddTask(server.Url("/fix/"), "", md5);
    // The last part of the address would become a file name inside the background folder, so ".."
    // is refused like an empty one.
    BackgroundResManager::AddTask(server.Url("/fix/.."), "", md5);
    EXPECT_EQ(Manager()->tasks.Count(), 0);
    BackgroundResManager::Run();
    // With no tasks the loop ends inside Run, before any frame.
    EXPECT_FALSE(Manager()->IsLoopRunning());
    // Only the part after the last "/" is cut, even when its text appears earlier in the address.
    BackgroundResManager::AddTask("http://h/p1.zip/p1.zip", "", md5);
    EXPECT_EQ(Manager()->tasks[0]->url, "http://h/p1.zip/");
    BackgroundResManager::AddTask("http://h/p1.zip/other.zip", "", md5);
    // The second address has the same folder part and the same digest as the stored task, and no
    // second task is added.
    EXPECT_EQ(Manager()->tasks.Count(), 1);
}

TEST_F(HotfixTest, GameResourceManagerPaths) {
    const std::string root = folders.Persistent().string() + "/AssetBundle/";
    // The root already ends in "/", so an empty folder name yields a double slash in the path.
    EXPECT_EQ(GameResourceManager::GetBundlePath("a.bundle", ""), root + "/a.bundle");
    EXPECT_EQ(GameResourceManager::GetBundlePath("a.bundle", "game"), root + "game/a.bundle");
    EXPECT_FALSE(GameResourceManager::CheckBundleIsReady("a.bundle"));
    test_support::WriteFile(folders.Persistent() / "AssetBundle" / "a.bundle", "x");
    EXPECT_TRUE(GameResourceManager::CheckBundleIsReady("a.bundle"));
    // For a scene nobody registered, loading and the ready check answer false and the bundle list
    // is null, so callers must test for null.
    EXPECT_FALSE(GameResourceManager::LoadScene("s"));
    EXPECT_FALSE(GameResourceManager::CheckIsSceneReady("s"));
    EXPECT_EQ(GameResourceManager::GetSceneBundles("s"), nullptr);
}

} // namespace
