/*
 * Runs the bundle downloader against a local HTTP server and checks files, result lists, sizes,
 * error codes and log lines. Most tests build a small package of three bundles, load its manifest,
 * start a download into a separate folder and step frames until the run reports that it is done.
 * Faults set on the server, a verifier that refuses a bundle or a damaged archive make chosen
 * bundles fail. A failed bundle does not stop the ones after it, while an abort does.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "packages/download/BundleDownloader.h"
#include "packages/records/ResourcesManifest.h"
#include "tests/packages/PackageTestFolders.h"
#include "tests/packages/download/UpdateTestSupport.h"
#include "tools/testserver/lib/TestServerFixture.h"

namespace {

namespace fs = std::filesystem;
using update_test::StepUntil;
using package_test::BundleSpec;
using package_test::PackageTestFolders;

// The order matters: tests expect requests and results in this order, make the middle entry fail
// to show that the run goes on, and make the last one fail to look at the moment the run ends.
const std::vector<std::string> NAMES{"pkg/a", "pkg/b", "pkg/c"};

class BundleDownloaderTest : public testserver::TestServerFixture {
protected:
    void SetUp() override {
        TestServerFixture::SetUp();
        dest = folders.Root() / "downloads";
    }

    // The package "pkg" with three bundles of distinct bytes, served under "/pkg/".
    std::shared_ptr<ResourcesManifest> Serve(bool compressed = false) {
        // For "pkg/a", substr(4) drops "pkg/", which gives the asset "Assets/Pkg/a.prefab" and a
        // body of 3000 times the letter 'a'. A mixed-up file is therefore seen by its content.
        std::vector<BundleSpec> specs;
        for (const auto& name : NAMES)
            specs.push_back({name, {"Assets/Pkg/" + name.substr(4) + ".prefab"}, std::string(3000, name.back())});
        pack::PackageBuildOptions options;
        options.writeCompressed = compressed;
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns one.
        EXPECT_TRUE(folders.Build("pkg", 1, specs, root / "pkg", options).ok);
        return ResourcesManifest::Load((root / "pkg" / "ResourcesManifest.cfg").string());
    }
    // Reads the plain bundle from the served folder. It is the reference for downloaded files,
    // also when the transfer used the compressed form.
    std::string ServedBundle(const std::string& name) const { return PackageTestFolders::Read(root / "pkg" / name); }
    bool Run(BundleDownloader& d) {
        return StepUntil(folders.Runtime(), [&] { return d.IsDone(); });
    }

    PackageTestFolders folders;
    test_support::LogCapture log;
    fs::path dest;
};

TEST_F(BundleDownloaderTest, FetchesPlainBundlesInListOrderOverOneConnection) {
    auto manifest = Serve();
    BundleDownloader d(Url("/pkg/"), BundleDownloader::CONCURRENCE_DOWNLOAD_NUMBER);
    ASSERT_TRUE(d.Start(dest.string(), NAMES, manifest));
    ASSERT_TRUE(Run(d));
    EXPECT_EQ(d.ErrorCode(), emErrorCode::None);
    EXPECT_EQ(d.CompleteDownloads(), NAMES);
    EXPECT_TRUE(d.FailedDownloads().empty());
    EXPECT_TRUE(d.ImcompleteDownloads().empty());
    std::int64_t bytes = 0;
    for (const auto& name : NAMES) {
        EXPECT_EQ(PackageTestFolders::Read(dest / name), ServedBundle(name)) << name;
        bytes += static_cast<std::int64_t>(ServedBundle(name).size());
    }
    // Plain bundles are counted by their file size, so the total and the completed size both equal
    // the sum of the three files.
    EXPECT_EQ(d.TotalSize(), bytes);
    EXPECT_EQ(d.CompletedSize(), bytes);
    EXPECT_TRUE(log.HasLine("Download Bundle Size:" + std::to_string(bytes)));
    EXPECT_TRUE(log.HasLine("<color=green>FILE</color>:\n" + Url("/pkg/") + "pkg/a \n=>\n" + dest.string() + "/pkg/a"));
    EXPECT_TRUE(log.HasLine("BundleDownloader: Download Succeed ->pkg/c  has 0"));
    // One after another: each request starts only once the previous file is complete.
    std::vector<std::string> paths;
    for (const auto& r : server->Requests()) paths.push_back(r.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/pkg/pkg/a", "/pkg/pkg/b", "/pkg/pkg/c"}));
}

// In each case the second requested bundle fails for a different reason, and the other two must
// still arrive. An empty failedLine means that the exact log text is not checked for that case.
TEST_F(BundleDownloaderTest, AFailedBundleEndsTheRunWithDownloadFailedAfterTheOthers) {
    const std::string url = Url("/pkg/");
    const std::vector<std::string> middleUnlisted{"pkg/a", "pkg/nothere", "pkg/c"};
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> requested;
        std::string failedLine;
        BundleDownloader::Verifier verifier;
    } cases[] = {
        {"404", [&] { server->SetFault("/pkg/pkg/b", {.status = 404}); }, NAMES,
         "FAILED:\n" + url + "pkg/b      <----NotFound", nullptr},
        {"body cut short", [&] { server->SetFault("/pkg/pkg/b", {.cutAfterBytes = 1000}); }, NAMES, "", nullptr},
        {"500", [&] { server->SetFault("/pkg/pkg/b", {.status = 500}); }, NAMES,
         "FAILED:\n" + url + "pkg/b      <----NoResponse", nullptr},
        {"not in the manifest", [] {}, middleUnlisted, "", nullptr},
        {"refused by the verifier", [] {}, NAMES, "FAILED:\n" + url + "pkg/b      <----hash mismatch",
         [](const std::string& name, const std::string&) { return name != "pkg/b"; }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // Faults and files from the previous case are removed first, since a leftover "pkg/b" or
        // an old fault would change the result. Then the package is built and the new fault is
        // set.
        server->ClearFaults();
        fs::remove_all(dest);
        auto manifest = Serve();
        c.arrange();
        BundleDownloader d(url, 1);
        if (c.verifier) d.SetVerifier(c.verifier);
        ASSERT_TRUE(d.Start(dest.string(), c.requested, manifest));
        ASSERT_TRUE(Run(d));
        EXPECT_EQ(d.ErrorCode(), emErrorCode::DownloadFailed);
        EXPECT_TRUE(d.IsFailed());
        EXPECT_EQ(d.FailedDownloads(), std::vector<std::string>{c.requested[1]});
        EXPECT_EQ(d.CompleteDownloads(), (std::vector<std::string>{"pkg/a", "pkg/c"}));
        EXPECT_EQ(PackageTestFolders::Read(dest / "pkg/c"), ServedBundle("pkg/c"));
        // The file is checked for the verifier case alone: there the whole bundle had been
        // received and must be deleted again.
        EXPECT_FALSE(fs::exists(dest / "pkg/b") && c.verifier) << "a refused file is deleted";
        if (!c.failedLine.empty()) {
            EXPECT_TRUE(log.HasLine(c.failedLine));
        }
        EXPECT_TRUE(log.HasError("FAILED ==>" + c.requested[1] + "  <= 0"));
    }
}

// The owner polls IsDone without the downloader's lock and then reads ErrorCode: every moment the run is seen
// done after its last bundle failed, the failure must already be seen too. A log listener looks at both while
// the pool thread is inside the callback that ends the run (it logs the failed list there).
TEST_F(BundleDownloaderTest, ARunSeenDoneAfterAFailedLastBundleIsAlreadySeenFailed) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        BundleDownloader::Verifier verifier;
    } cases[] = {
        {"404", [&] { server->SetFault("/pkg/pkg/c", {.status = 404}); }, nullptr},
        {"refused by the verifier", [] {}, [](const std::string& name, const std::string&) { return name != "pkg/c"; }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->ClearFaults();
        fs::remove_all(dest);
        auto manifest = Serve();
        c.arrange();
        BundleDownloader d(Url("/pkg/"), 1);
        if (c.verifier) d.SetVerifier(c.verifier);
        // The listener can run on a pool thread while this thread steps frames, so the counter is
        // atomic.
        std::atomic<int> doneWithoutError{0};
        const int id = engine::Log::AddListener([&](const engine::LogMessage&) {
            // IsDone is read before ErrorCode, in the same order as the owner does it. A hit means
            // the run looked finished and free of errors although a bundle was already in the
            // failed list.
            if (d.IsDone() && d.ErrorCode() == emErrorCode::None && !d.FailedDownloads().empty()) ++doneWithoutError;
        });
        ASSERT_TRUE(d.Start(dest.string(), NAMES, manifest));
        // The result is kept so that the listener can be removed before the assertion. A failed
        // ASSERT leaves the test at once, and the listener refers to the downloader and the
        // counter, which end with this pass of the loop.
        const bool ended = Run(d);
        engine::Log::RemoveListener(id);
        ASSERT_TRUE(ended);
        EXPECT_EQ(d.ErrorCode(), emErrorCode::DownloadFailed);
        EXPECT_EQ(d.FailedDownloads(), std::vector<std::string>{"pkg/c"});
        EXPECT_EQ(doneWithoutError.load(), 0);
    }
}

TEST_F(BundleDownloaderTest, ACompressedBundleIsFetchedAsSevenZipAndDecoded) {
    auto manifest = Serve(true);
    std::int64_t compressedTotal = 0;
    for (const auto& name : NAMES) {
        ASSERT_TRUE(manifest->Find(name)->IsCompress);
        // For compressed bundles both sizes count the bytes that travel, not the bytes after
        // decoding.
        compressedTotal += manifest->Find(name)->CompressSize;
    }
    BundleDownloader d(Url("/pkg/"), 1);
    ASSERT_TRUE(d.Start(dest.string(), NAMES, manifest));
    ASSERT_TRUE(Run(d));
    EXPECT_EQ(d.ErrorCode(), emErrorCode::None);
    EXPECT_EQ(d.TotalSize(), compressedTotal);
    EXPECT_EQ(d.CompletedSize(), compressedTotal);
    EXPECT_EQ(d.CompleteDownloads(), NAMES);
    for (const auto& name : NAMES) {
        EXPECT_EQ(PackageTestFolders::Read(dest / name), ServedBundle(name)) << name;
        // The archive is an intermediate file and must be gone once its bundle is decoded.
        EXPECT_FALSE(fs::exists(dest / (name + ".7z"))) << name;
    }
    // The server is asked for the ".7z" name alone; the plain file is in the served folder too but
    // must not be fetched.
    EXPECT_EQ(server->RequestsTo("/pkg/pkg/b.7z").size(), 1u);
    EXPECT_TRUE(server->RequestsTo("/pkg/pkg/b").empty());
}

TEST_F(BundleDownloaderTest, AFailedDecodeFailsThatBundleAndLeavesNoFile) {
    auto manifest = Serve(true);
    // The archive is overwritten after the manifest was loaded, with the very length the manifest
    // states. The download thus completes, and the failure comes from the decoder.
    test_support::WriteFile(root / "pkg" / "pkg/b.7z", std::string(manifest->Find("pkg/b")->CompressSize, 'x'));
    BundleDownloader d(Url("/pkg/"), 1);
    ASSERT_TRUE(d.Start(dest.string(), NAMES, manifest));
    ASSERT_TRUE(Run(d));
    EXPECT_EQ(d.ErrorCode(), emErrorCode::DownloadFailed);
    EXPECT_EQ(d.FailedDownloads(), std::vector<std::string>{"pkg/b"});
    EXPECT_EQ(d.CompleteDownloads(), (std::vector<std::string>{"pkg/a", "pkg/c"}));
    EXPECT_FALSE(fs::exists(dest / "pkg/b"));
    EXPECT_FALSE(fs::exists(dest / "pkg/b.7z"));
    EXPECT_TRUE(log.HasLine("FAILED:\n" + Url("/pkg/") + "pkg/b.7z      <----decode failed"));
}

// The first reply is held back for 3 seconds, so Abort comes while "pkg/a" is still under way.
// That bundle is listed as failed, and the two not yet started stay in the incomplete list.
TEST_F(BundleDownloaderTest, AbortDuringTheFirstBundleStartsNoOther) {
    auto manifest = Serve();
    server->SetFault("/pkg/pkg/a", {.delay = std::chrono::milliseconds(3000)});
    BundleDownloader d(Url("/pkg/"), 1);
    ASSERT_TRUE(d.Start(dest.string(), NAMES, manifest));
    d.Abort();
    EXPECT_EQ(d.FailedDownloads(), std::vector<std::string>{"pkg/a"});
    EXPECT_EQ(d.ImcompleteDownloads(), (std::vector<std::string>{"pkg/b", "pkg/c"}));
    // An aborted run does not become done, so a loop that waits on IsDone alone would not end
    // after Abort.
    EXPECT_FALSE(d.IsDone());
    EXPECT_TRUE(log.HasLine("FAILED:\n" + Url("/pkg/") + "pkg/a      <----Abort"));
    // Thirty more frames give a wrongly started second request the chance to show up.
    for (int i = 0; i < 30; ++i) folders.Runtime().Step(1.0f / 60);
    EXPECT_TRUE(server->RequestsTo("/pkg/pkg/b").empty());
}

// Start returns false, yet the run counts as done with an error code, so an owner that only polls
// IsDone does not wait forever. A concurrency of 0 is refused earlier, by an exception from the
// constructor.
TEST_F(BundleDownloaderTest, StartWithoutAManifestIsAParameterError) {
    BundleDownloader d(Url("/pkg/"), 1);
    EXPECT_FALSE(d.Start(dest.string(), NAMES, nullptr));
    EXPECT_TRUE(d.IsDone());
    EXPECT_EQ(d.ErrorCode(), emErrorCode::ParameterError);
    EXPECT_TRUE(log.HasError("BundleDownloader: Start -> resources_manifest is null"));
    EXPECT_THROW(BundleDownloader(Url("/pkg/"), 0), std::invalid_argument);
}

} // namespace
