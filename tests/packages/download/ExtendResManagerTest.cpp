/*
 * Checks where extra resources may be written and how one is fetched. The first half feeds local
 * paths to ResolveLocalPath and expects either a folder and file name inside the persistent folder
 * or a refusal. The second half registers entries with the manager, runs DownloadOne as a routine
 * against a local server and steps the runtime until it ends. There the request log, the files on
 * disk and the recorded progress show whether anything was fetched.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/SceneObject.h"
#include "packages/download/ExtendResManager.h"
#include "tests/packages/PackageTestFolders.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/TestServer.h"

namespace {

namespace fs = std::filesystem;
using package_test::PackageTestFolders;

// One row of the path table. The name becomes part of the test's name, and folder and fileName are
// null together when the path must be refused.
struct PathCase {
    const char* name;
    const char* localPath;
    const char* folder; // relative to the persistent folder; nullptr: refused
    const char* fileName;
};

class ExtendResPathTest : public ::testing::TestWithParam<PathCase> {
protected:
    // The space in the folder name is carried into the paths under test.
    test_support::TempFolder root{"extend res"};
};

TEST_P(ExtendResPathTest, LocalPathsStayInsideThePersistentFolder) {
    const PathCase& c = GetParam();
    const fs::path persistent = root.Path() / "persistent data";
    fs::create_directories(persistent / "extra");
    fs::create_directories(root.Path() / "outside");
    // A link inside the persistent folder that points out of it. "link/a.png" looks harmless as
    // text, so a check that compares strings without resolving links would accept it.
    fs::create_directory_symlink(root.Path() / "outside", persistent / "link");
    std::string localPath = c.localPath;
    const std::string marker = "<persistent>";
    // The table cannot know the temporary folder, so a leading marker is replaced by it here;
    // rfind with position 0 tests for a prefix. "<persistent> 2/a.png" turns into a path in
    // "persistent data 2", a sibling whose name merely begins the same way.
    if (localPath.rfind(marker, 0) == 0) localPath = persistent.string() + localPath.substr(marker.size());

    std::optional<ExtendResManager::Target> target = ExtendResManager::ResolveLocalPath(localPath, persistent.string());
    if (!c.folder) {
        EXPECT_FALSE(target.has_value()) << localPath;
        return;
    }
    ASSERT_TRUE(target.has_value()) << localPath;
    // The expected path has its links resolved too, since the temporary folder may itself be
    // reached through one. The weak form is needed because "extra/pics" does not exist yet.
    const fs::path expected = fs::weakly_canonical(persistent / c.folder).lexically_normal();
    EXPECT_EQ(fs::path(target->folder), fs::path(expected.string()).lexically_normal()) << localPath;
    EXPECT_EQ(target->fileName, c.fileName);
}

const PathCase PATH_CASES[] = {
    {"Relative", "extra/pics/a.png", "extra/pics", "a.png"},
    {"FileAtTheRoot", "a.png", "", "a.png"},
    {"AbsoluteInside", "<persistent>/extra/b.bin", "extra", "b.bin"},
    {"DotsThatStayInside", "extra/../extra/./c.txt", "extra", "c.txt"},
    {"DotsThatLeave", "../outside/a.png", nullptr, nullptr},
    {"DeepDotsThatLeave", "extra/../../outside/a.png", nullptr, nullptr},
    {"AbsoluteOutside", "/tmp/a.png", nullptr, nullptr},
    {"APrefixIsNotInside", "<persistent> 2/a.png", nullptr, nullptr},
    {"LinkOut", "link/a.png", nullptr, nullptr},
    {"NoFileName", "extra/", nullptr, nullptr},
    {"DotDotAsFileName", "extra/..", nullptr, nullptr},
    {"Empty", "", nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(ExtendRes, ExtendResPathTest, ::testing::ValuesIn(PATH_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The server is declared after the folder it serves, so it is destroyed before that folder.
class ExtendResDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::WriteFile(served.Path() / "files" / "a.png", std::string(5000, 'p'));
        ASSERT_TRUE(server.Start());
        manager = ExtendResManager::Instance();
        ASSERT_TRUE(manager);
    }
    void Add(const std::string& id, const std::string& localPath) {
        auto info = std::make_shared<ExtendResInfo>();
        // The address names the folder alone. The file name is taken from localPath, so
        // "extra/pics/a.png" is requested as /files/a.png.
        info->url = server.Url("/files/");
        info->localPath = localPath;
        manager->ExtendResInfoDic[id] = info;
    }
    // Runs the routine on the manager until it ends; the file comes over a real socket.
    bool Run(const std::string& id) {
        // True means that the routine ended, not that a file arrived: a refused path and an
        // unknown id return true as well.
        engine::RoutineHandle handle = manager->StartRoutine(manager->DownloadOne(id, [this](std::int64_t, float, float p) {
            // Once false, the flag stays false, so a single call on another thread is enough to
            // fail the test.
            progressOnMainThread = progressOnMainThread && std::this_thread::get_id() == mainThread;
            progress.push_back(p);
        }));
        return test_support::StepUntil(folders.Runtime(), [&] { return handle.IsDone(); });
    }

    test_support::LogCapture log; // outlives the run: downloads still ending may log
    package_test::PackageTestFolders folders;
    test_support::TempFolder served{"extend server"};
    testserver::TestServer server{served.Path()};
    ExtendResManager* manager = nullptr;
    std::thread::id mainThread = std::this_thread::get_id();
    bool progressOnMainThread = true;
    std::vector<float> progress;
};

TEST_F(ExtendResDownloadTest, TheFileComesFromTheAddressAndItsNameIntoTheFolderOfItsLocalPath) {
    Add("pic", "extra/pics/a.png");
    ASSERT_TRUE(Run("pic"));
    EXPECT_EQ(PackageTestFolders::Read(folders.Persistent() / "extra" / "pics" / "a.png"), std::string(5000, 'p'));
    // One request in total, so the file is not probed or fetched a second time.
    EXPECT_EQ(server.RequestsTo("/files/a.png").size(), 1u);
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(progressOnMainThread); // a script function may be the callback
}

TEST_F(ExtendResDownloadTest, AnUnknownIdOrARefusedPathFetchesNothing) {
    Add("out", "../outside/a.png");
    // The refused path comes first and the unknown id second. Both must end without a request, a
    // folder outside or a progress call.
    ASSERT_TRUE(Run("out"));
    ASSERT_TRUE(Run("unknown"));
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_FALSE(fs::exists(folders.Root() / "outside"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "ExtendResManager - DownloadOne: localPath outside the persistent folder: ../outside/a.png"));
    EXPECT_TRUE(progress.empty());
}

} // namespace
