// The sample's whole road, run as real runner processes over one persistent folder, one run after the other:
// the shipped shell and game, an update to the served version cut by a kill, its resumption, an offline run
// on what is stored, and a newer app with a newer shell. Each run checks the lines the runner printed, the
// files it left and the requests the server received.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/RunnerProcess.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitLimit.h"
#include "tools/pack/lib/PackageBuilder.h"
#include "tools/testserver/lib/TestServer.h"

// Drives the real runner program through a table of runs that share one persistent folder and one
// test server. For each row the loop sets the server's state, applies the row's preparation,
// starts a process, waits for it or cuts it short, then checks its output and the row's own
// conditions. The rows build on each other: a run finds what the one before left on disk, so their
// order is fixed and the loop ends at the first failure. The fixture carries the sizes and names
// noted after the cut run into the checks of the later ones.
extern char** environ;

namespace {

using runner_process::Read;
using runner_process::RunnerProcess;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Paths as the server records them in its requests. The picture path without its leading slash
// also names the file under the served folder, which is how the cut run compares the partial size
// with the full one.
const std::string PICTURES = "/game/demo/2/AssetBundle/demo/pictures";
const std::string HOTFIX = "/hotfix/fix1.zip";
const std::string CATALOGUE = "/summary";

// The runs' checks reach the folders and the server, so they are public.
class SampleRoadTest : public ::testing::Test {
public:
    // Starts the server once only to learn its port and address, then stops it. Later rows start
    // it again on that same port, so the address handed to each runner stays valid whether or not
    // anything is listening.
    void SetUp() override {
        ASSERT_TRUE(fs::is_regular_file(shippedData / "AssetBundle" / "mainapp" / "AssetBundle")) << "the sample is not packed";
        server.AddFilledFile(CATALOGUE, "summary.json");
        ASSERT_TRUE(server.Start());
        port = server.Port();
        url = server.BaseUrl();
        server.Stop(); // the first run has no server
    }
    void TearDown() override { server.Stop(); }

    // In all three helpers the relative path begins with the package, so
    // Live("demo/demo/pictures") is the bundle demo/pictures of the package demo. Live is what
    // plays, Staged is where an update collects its files, and Background holds the hot fix until
    // it is deployed.
    fs::path Live(const std::string& relative) const { return persistent / "AssetBundle" / relative; }
    fs::path Staged(const std::string& relative) const { return persistent / "AssetBundle" / "Cache" / relative; }
    fs::path Background(const std::string& relative) const { return persistent / "AssetBundle" / "background" / relative; }

    // The shipped data folder of the next app version: app version 1.1.0 and a newer shell, main-app package 2.
    fs::path NewerAppData() {
        // Derives the newer app from the shipped one inside the temporary folder, so neither the
        // shipped data nor the project's sample is edited. The folder's existence marks it as
        // built, and a second call returns it unchanged.
        const fs::path data = root / "data 1.1.0";
        if (fs::exists(data)) return data;
        fs::copy(shippedData, data, fs::copy_options::recursive);
        std::string manifest = Read(data / "app.json");
        // The count of 7 covers 1.0.0 with its two quotes. If the manifest no longer holds that
        // text, find gives npos and replace throws, so a changed sample stops the test here.
        manifest.replace(manifest.find("\"1.0.0\""), 7, "\"1.1.0\"");
        test_support::WriteFile(data / "app.json", manifest);
        test_support::WriteFile(data / "host_answers.json",
                                R"({"zn.utils.KXLibraryAndroid": {"android_callaction_retstring": {"18": "1.1.0"}}})");
        const fs::path source = root / "mainapp 2";
        fs::copy(fs::path(PROJECT_SAMPLE) / "packages" / "mainapp", source, fs::copy_options::recursive);
        std::string description = Read(source / "package.json");
        // The 12 characters are the quoted word, the colon, the space and the digit, so the
        // spacing in package.json has to match exactly.
        description.replace(description.find("\"version\": 1"), 12, "\"version\": 2");
        test_support::WriteFile(source / "package.json", description);
        const fs::path commonMain = source / "Assets" / "MainApp" / "LuaScripts" / "CommonMain.lua.txt";
        // The added log line is the proof that the new shell's scripts really run: the last row
        // looks for it in the output.
        test_support::WriteFile(commonMain, Read(commonMain) + "\nLog.Log(\"Shell: package version 2\")\n");
        // Clears the copied version 1 package first, so that no old file can remain beside the
        // newly built ones.
        fs::remove_all(data / "AssetBundle" / "mainapp");
        pack::PackageBuildResult built =
            pack::PackageBuilder::Build(source / "package.json", source, data / "AssetBundle" / "mainapp");
        EXPECT_TRUE(built.ok) << built.error;
        return data;
    }

    // Declared before the folders below because their initialisers read it. Its name and theirs
    // contain spaces, so the persistent and cache arguments exercise paths with spaces.
    test_support::TempFolder root{"sample road"};
    fs::path persistent = root.Path() / "persistent data";
    fs::path cache = root.Path() / "temp cache";
    const fs::path shippedData = SAMPLE_DATA_DIR;
    const fs::path served = SAMPLE_SERVER_DIR;
    testserver::TestServer server{SAMPLE_SERVER_DIR};
    int port = 0;
    std::string url;
    // What the cut update left staged: the picture bundle's partial bytes and the bundles that arrived whole.
    std::uintmax_t partialPictureBytes = 0;
    // Which bundles finish before the kill depends on timing, so this may be empty, and the later
    // check for repeated fetches then has nothing to compare.
    std::vector<std::string> stagedWhole;
};

// One row of the table. The rows are filled by position, so a new field has to go where the
// existing initialisers still line up, above all among the bools.
struct RoadRun {
    const char* name;
    bool withServer;
    bool newerApp = false;
    std::function<void(SampleRoadTest&)> before; // may be empty
    // Chooses the ending: the run is terminated once the update is under way, and neither exit
    // code 0 nor a screenshot is expected.
    bool killDuringUpdate = false;
    std::vector<std::string> inOrder; // parts of lines the output holds in this order
    // Parts that may not occur anywhere in the output, whatever their position.
    std::vector<std::string> absent;
    std::function<void(SampleRoadTest&)> check;
};

// Fails with the first part missing, the output attached.
void ExpectInOrder(const std::string& output, const std::vector<std::string>& parts) {
    std::size_t at = 0;
    for (const std::string& part : parts) {
        // The search starts behind the previous match, so a part listed twice needs two
        // occurrences. The first run uses this for the Demo line, which has to be printed again
        // after the game quits.
        std::size_t found = output.find(part, at);
        // A failed assertion leaves only this function. The caller goes on with its other checks
        // and stops after the row.
        ASSERT_NE(found, std::string::npos) << "missing (in this order): " << part << "\n--- output:\n" << output;
        at = found + part.size();
    }
}

// A missing file counts as different, so two absent files cannot pass as equal.
bool SameFile(const fs::path& a, const fs::path& b) { return fs::exists(a) && fs::exists(b) && Read(a) == Read(b); }

TEST_F(SampleRoadTest, FromTheShippedGameThroughACutUpdateToANewerShell) {
    const std::vector<RoadRun> runs = {
        {"1 no server, fresh folder: the shell installed, the shipped game installed at its first start, played, quit",
         false, false, {}, false,
         {"runner: install main app 'mainapp' ready at version 1", "Shell: start", "改读安装包内的 summary_en.json",
          "Shell: game Demo: installed 1, catalogue 1 (play)", "Shell: start Demo", "Demo: version 1 starts",
          "Demo: version 1 shows its picture (64x64)", "Demo: quits", "Shell: shown again",
          "Shell: game Demo: installed 1, catalogue 1 (play)", "Shell: done", "exit 0"},
         {"download 'demo'"},
         [](SampleRoadTest& t) {
             // Byte equality with the shipped packages shows that the first start installed from
             // the app's own data, which the request count of zero below confirms.
             EXPECT_TRUE(SameFile(t.Live("mainapp/AssetBundle"), t.shippedData / "AssetBundle/mainapp/AssetBundle"));
             EXPECT_TRUE(SameFile(t.Live("demo/AssetBundle"), t.shippedData / "AssetBundle/demo/AssetBundle"));
             EXPECT_TRUE(SameFile(t.Live("demo/demo/extras"), t.shippedData / "AssetBundle/demo/demo/extras"));
             EXPECT_NE(Read(t.persistent / "localgamestateinfo.json").find("\"Demo\""), std::string::npos);
             EXPECT_EQ(t.server.RequestCount(), 0u);
         }},
        {"2 with the server, killed during the update to version 2: version 1 stays whole", true, false,
         [](SampleRoadTest& t) {
             // The picture bundle stalls part way, so the kill falls inside the update; the hot fix waits.
             testserver::TestFault stall;
             // Has to be smaller than the picture bundle, or the download would finish and leave
             // nothing to cut.
             stall.stallAfterBytes = 40000;
             t.server.SetFault(PICTURES, stall);
             testserver::TestFault unavailable;
             // Keeps the hot fix from arriving in this run, so the next, offline run has none to
             // deploy.
             unavailable.status = 503;
             t.server.SetFault(HOTFIX, unavailable);
         },
         true, {"Shell: game Demo: installed 1, catalogue 2 (update)", "runner: download 'demo' ", "runner: stopped by signal"},
         {"Demo: version 2", "Shell: done"},
         [](SampleRoadTest& t) {
             // The live folder has to be untouched although parts of version 2 are already staged.
             for (const char* file : {"AssetBundle", "ResourcesManifest.cfg", "demo/lua", "demo/pictures", "demo/scenes",
                                      "demo/extras"})
                 EXPECT_TRUE(SameFile(t.Live(std::string("demo/") + file), t.shippedData / "AssetBundle/demo" / file)) << file;
             // This bundle exists only in version 2, so finding it here would mean that staged
             // files had leaked into the live folder.
             EXPECT_FALSE(fs::exists(t.Live("demo/demo/bonus")));
             std::error_code ec;
             // The partial copy ends with the 32 digits of its date, which the resumed body overwrites.
             t.partialPictureBytes = fs::file_size(t.Staged("demo/demo/pictures.download"), ec) - 32;
             EXPECT_GT(t.partialPictureBytes, 0u);
             EXPECT_LT(t.partialPictureBytes, fs::file_size(t.served / "game/demo/2/AssetBundle/demo/pictures"));
             // Notes what was staged whole instead of demanding it, since the kill may come before
             // or after these bundles are complete.
             for (const char* bundle : {"demo/bonus", "demo/lua"})
                 if (fs::exists(t.Staged(std::string("demo/") + bundle))) t.stagedWhole.push_back(bundle);
             EXPECT_EQ(t.server.RequestsTo(CATALOGUE).size(), 1u);
             EXPECT_EQ(t.server.RequestsTo(PICTURES).size(), 1u);
         }},
        {"2 after the kill, no server: version 1 still plays", false, false, {}, false,
         {"Shell: game Demo: installed 1, catalogue 2 (update)", "download of Demo failed; the installed version stays",
          "Demo: version 1 shows its picture (64x64)", "Shell: shown again", "Shell: done", "exit 0"},
         {"Hot fix 1 deployed"},
         [](SampleRoadTest& t) {
             EXPECT_TRUE(SameFile(t.Live("demo/AssetBundle"), t.shippedData / "AssetBundle/demo/AssetBundle"));
             std::error_code ec;
             // The failed offline attempt has to leave the partial copy and its 32 digits as they
             // were, because the next run resumes from them.
             EXPECT_EQ(fs::file_size(t.Staged("demo/demo/pictures.download"), ec), t.partialPictureBytes + 32);
         }},
        {"3 with the server: the update resumed without fetching a byte twice, version 2 played, the hot fix fetched",
         true, false, [](SampleRoadTest& t) { t.server.ClearFaults(); }, false,
         {"Shell: game Demo: installed 1, catalogue 2 (update)", "runner: download 'demo' done", "Shell: Demo is at version 2",
          "Demo: version 2 starts", "Demo: version 2 shows its picture (128x128)", "Demo: quits", "Shell: shown again",
          "Shell: game Demo: installed 2, catalogue 2 (play)", "Shell: done", "exit 0"},
         {"Hot fix 1 deployed"},
         [](SampleRoadTest& t) {
             std::vector<testserver::RecordedRequest> pictures = t.server.RequestsTo(PICTURES);
             // The first ask carries the partial copy's date; the server's "not modified" lets the rest be asked for.
             ASSERT_EQ(pictures.size(), 2u);
             EXPECT_FALSE(pictures[0].HasHeader("Range"));
             EXPECT_TRUE(pictures[0].HasHeader("If-Modified-Since"));
             // With 40000 bytes kept, the second request asks for "bytes=40000-", so the server
             // sends just the missing tail.
             EXPECT_EQ(pictures[1].Header("Range"), "bytes=" + std::to_string(t.partialPictureBytes) + "-");
             for (const std::string& bundle : t.stagedWhole)
                 EXPECT_TRUE(t.server.RequestsTo("/game/demo/2/AssetBundle/" + bundle).empty()) << bundle << " fetched again";
             EXPECT_TRUE(t.server.RequestsTo("/game/demo/2/AssetBundle/demo/scenes").empty()) << "an unchanged bundle";
             for (const char* file : {"AssetBundle", "ResourcesManifest.cfg", "demo/lua", "demo/pictures", "demo/bonus"})
                 EXPECT_TRUE(SameFile(t.Live(std::string("demo/") + file), t.served / "game/demo/2/AssetBundle" / file)) << file;
             EXPECT_FALSE(fs::exists(t.Live("demo/demo/extras"))) << "the bundle version 2 drops";
             // Once the update is live its staging folder has to be gone.
             EXPECT_FALSE(fs::exists(t.Staged("demo")));
             EXPECT_EQ(t.server.RequestsTo(HOTFIX).size(), 1u);
             // The hot fix is unpacked in the background folder during this run but stays out of
             // the live shell, which is already running.
             EXPECT_TRUE(fs::exists(t.Background("unzipped/mainapp/hotfix1.txt")));
             EXPECT_FALSE(fs::exists(t.Live("mainapp/hotfix1.txt"))) << "deployed only at the next start";
         }},
        {"4 no server: the stored catalogue, the hot fix deployed before the shell's template, version 2 offline", false,
         false, {}, false,
         // The command builds the container host, so the shell's scripts start with it, after the merge.
         {"ToBeCopied -> ToBeExecuted", "Shell: start", "Hot fix 1 deployed", "ToBeExecuted -> Finished",
          "Shell: the start-up template is up", "Shell: game Demo: installed 2, catalogue 2 (play)", "Demo: version 2 shows its picture (128x128)", "Shell: done",
          "exit 0"},
         {"本地保存的 summaryJson_en 不可用", "download 'demo'"},
         [](SampleRoadTest& t) {
             EXPECT_EQ(Read(t.Live("mainapp/hotfix1.txt")), Read(fs::path(PROJECT_SAMPLE) / "server/hotfix/mainapp/hotfix1.txt"));
             // Deploying uses up the unpacked folder, so a later start has nothing left to merge
             // from it.
             EXPECT_FALSE(fs::exists(t.Background("unzipped")));
             EXPECT_NE(Read(t.Background("task_info.json")).find("\"_state\":4"), std::string::npos);
         }},
        {"5 a newer app with a newer shell: the shell reinstalled, the downloaded game kept", false, true, {}, false,
         {"Current Version smaller than Resource Version", "runner: install main app 'mainapp' ready at version 2",
          "Shell: package version 2", "Shell: game Demo: installed 2, catalogue 2 (play)",
          "Demo: version 2 shows its picture (128x128)", "Shell: done", "exit 0"},
         {"download 'demo'"},
         [](SampleRoadTest& t) {
             EXPECT_TRUE(SameFile(t.Live("mainapp/AssetBundle"), t.root.Path() / "data 1.1.0/AssetBundle/mainapp/AssetBundle"));
             // The newer app's data still carries the shipped version 1 of demo, so this shows
             // that the reinstall of the shell did not put it over the downloaded version 2.
             EXPECT_TRUE(SameFile(t.Live("demo/AssetBundle"), t.served / "game/demo/2/AssetBundle/AssetBundle"));
         }},
    };

    // Numbers the output and screenshot files by position, not by the row's label: two rows are
    // labelled 2, so the row labelled 3 writes "run 4.txt".
    int number = 0;
    for (const RoadRun& run : runs) {
        SCOPED_TRACE(run.name);
        ++number;
        if (run.withServer) {
            // The fixed port matters because the address was taken in SetUp. Clearing the requests
            // lets a row's counts cover that row alone.
            ASSERT_TRUE(server.Start(port)) << "the server did not start again on its port";
            server.ClearRequests();
        } else {
            server.Stop();
            server.ClearRequests();
        }
        // Runs after the server is up and before the process exists, so a fault is in place for
        // the runner's first request.
        if (run.before) run.before(*this);
        const fs::path data = run.newerApp ? NewerAppData() : shippedData;
        const fs::path output = root.Path() / ("run " + std::to_string(number) + ".txt");
        // Only the data folder differs between rows. The shared persistent folder is what lets one
        // run see the work of another.
        RunnerProcess runner({"--data", data.string(), "--persistent", persistent.string(), "--cache", cache.string(),
                              "--server", url, "--seconds", "120", "--capture",
                              (root.Path() / ("run " + std::to_string(number) + ".png")).string()},
                             output);
        ASSERT_TRUE(runner.Started());
        if (run.killDuringUpdate) {
            // A progress line after the cut bundle was asked for, and some of its bytes on disk.
            const auto deadline = std::chrono::steady_clock::now() + test_support::HANG_LIMIT;
            // All three signs are needed: the request shows the stall is reached, the progress
            // line shows the runner has reported it, and the file shows there is something to
            // resume. The error code is tested as well because file_size returns a huge value on
            // failure, which would pass as greater than 0.
            auto ready = [&] {
                std::error_code ec;
                return !server.RequestsTo(PICTURES).empty() &&
                       runner.Output().find("runner: download 'demo' ") != std::string::npos &&
                       fs::file_size(Staged("demo/demo/pictures.download"), ec) > 0 && !ec;
            };
            while (!ready() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
            // Not a fatal assertion, so the process is still terminated below when the wait has
            // timed out.
            EXPECT_TRUE(ready()) << runner.Output();
            // The usual exit code for an end by signal, 143 where SIGTERM is 15. The row also
            // expects the runner's own line about the signal.
            EXPECT_EQ(runner.Terminate(), 128 + SIGTERM) << runner.Output();
        } else {
            EXPECT_EQ(runner.Wait(120s), 0) << runner.Output();
            // The first four bytes of the PNG signature. They show that a screenshot was written,
            // not what is in it.
            EXPECT_EQ(Read(root.Path() / ("run " + std::to_string(number) + ".png")).substr(0, 4), "\x89PNG");
        }
        // Read after the process has ended, so the last lines are included.
        const std::string text = runner.Output();
        ExpectInOrder(text, run.inOrder);
        for (const std::string& part : run.absent) EXPECT_EQ(text.find(part), std::string::npos) << part << "\n" << text;
        if (run.check) run.check(*this);
        // A later row would start from a state that is already wrong and only add misleading
        // failures.
        if (HasFatalFailure() || HasFailure()) break;
    }
}

} // namespace
