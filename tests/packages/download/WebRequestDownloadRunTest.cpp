// A download's life: cancel, abort, a new start over a running one, the keep-awake switches, the routine that
// waits for it, the developer component, and the trailer of the temporary file.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "packages/PackageBindings.h"
#include "packages/download/WebRequestDownloadTest.h"
#include "packages/download/WebRequestExtensions.h"
#include "engine/net/HttpClientRequest.h"
#include "engine/net/HttpClientResponse.h"
#include "tests/packages/download/DownloadTestSupport.h"
#include "tests/support/WaitLimit.h"

namespace download_test {
namespace {

using testserver::TestFault;

class WebRequestDownloadRunTest : public DownloadFixture {
protected:
    void SetUp() override {
        DownloadFixture::SetUp();
        served = Content(5000);
        WriteFile("files/p001main", served, FILE_TIME);
        WriteFile("files/other", Content(300, 11), FILE_TIME);
        // The answer for /slow/p001main waits until the server stops.
        server->SetFault("/slow/p001main", {.delay = std::chrono::hours(1)});
        WriteFile("slow/p001main", served, FILE_TIME);
    }
    // Frames until the condition holds; real sockets are waited on, so the bound only stops a broken build.
    bool StepUntil(const std::function<bool()>& condition) { return test_support::StepUntil(runtime, condition); }
    std::string served;
};

TEST_F(WebRequestDownloadRunTest, CancelDuringTheBodyStopsAtTheNextReadAndKeepsItResumable) {
    Recorder recorder;
    WebRequestDownload download(FilesUrl());
    recorder.onUpdate = [&](std::int64_t) { download.Cancel(); }; // inside the callback, under the lock
    Run(download, recorder);
    if (HasFatalFailure()) return;
    EXPECT_EQ(download.errorCode(), ErrorCodeEnum::Cancel);
    // The read that completed was written; no further one was asked for.
    ASSERT_EQ(recorder.Updates().size(), 1u);
    const auto kept = static_cast<std::size_t>(recorder.Updates()[0].bytes);
    std::string temp = ReadAll(Temp());
    ASSERT_EQ(temp.size(), kept + 32);
    EXPECT_EQ(temp.substr(0, kept), served.substr(0, kept));
    EXPECT_EQ(ContentDownload::ParseTrailer(temp.substr(kept)), FILE_TIME);
    EXPECT_FALSE(fs::exists(Target()));

    // The next start fetches the rest only.
    server->ClearRequests();
    Recorder again;
    Run(download, again);
    EXPECT_EQ(download.errorCode(), ErrorCodeEnum::None);
    EXPECT_EQ(ReadAll(Target()), served);
    auto requests = server->RequestsTo("/files/p001main");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Header("Range"), "bytes=" + std::to_string(kept) + "-");
}

TEST_F(WebRequestDownloadRunTest, CancelWithNothingRunningOnlyMarksItDone) {
    WebRequestDownload download(FilesUrl());
    EXPECT_FALSE(download.isDone());
    download.Cancel();
    EXPECT_TRUE(download.isDone());
    EXPECT_EQ(download.errorCode(), ErrorCodeEnum::None);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(WebRequestDownloadRunTest, AStartOverARunningDownloadAbortsItFirst) {
    Recorder first, second;
    WebRequestDownload download(Url("/slow/"));
    download.Start(folder.string(), "p001main", 0, first.Notify(), first.Error(), 0);
    ASSERT_TRUE(server->WaitForRequests(1, 60s));
    download.Start(folder.string(), "other", 0, second.Notify(), second.Error(), 0);
    // The first one failed at once, on this thread, through its own callback.
    EXPECT_EQ(first.Codes(), std::vector<ErrorCodeEnum>{ErrorCodeEnum::Abort});
    EXPECT_FALSE(fs::exists(Temp()));
    ASSERT_TRUE(second.Wait());
    EXPECT_EQ(second.Errors(), 1); // /slow/other does not exist
    EXPECT_EQ(download.errorCode(), ErrorCodeEnum::NotFound);
    EXPECT_EQ(first.Errors(), 1);
}

TEST_F(WebRequestDownloadRunTest, AbortWhileWaitingForTheResponseLeavesNothingBehind) {
    Recorder recorder;
    WebRequestDownload download(Url("/slow/"));
    download.Start(folder.string(), "p001main", 0, recorder.Notify(), recorder.Error(), 0);
    ASSERT_TRUE(server->WaitForRequests(1, 60s));
    download.Abort();
    EXPECT_TRUE(download.isDone());
    EXPECT_EQ(recorder.Codes(), std::vector<ErrorCodeEnum>{ErrorCodeEnum::Abort});
    EXPECT_FALSE(fs::exists(Temp()));
}

TEST_F(WebRequestDownloadRunTest, TheWatchdogFailsOnceAndTheLateAnswerDoesNothing) {
    Recorder recorder;
    WebRequestDownload download(Url("/slow/"));
    download.SetTimeout(200ms);
    Run(download, recorder);
    EXPECT_EQ(download.errorCode(), ErrorCodeEnum::TimeOut);
    // The server now answers the aborted request (its stop ends the wait); nothing more reaches the download.
    server->Stop();
    for (int i = 0; i < 10; ++i) runtime.Step(1.0f / 60);
    EXPECT_EQ(recorder.Errors(), 1);
    EXPECT_EQ(download.errorCode(), ErrorCodeEnum::TimeOut);
}

TEST_F(WebRequestDownloadRunTest, KeepsTheScreenAwakeUntilTheLastRunningDownloadEnds) {
    ASSERT_EQ(engine::Screen::sleepTimeout(), engine::Screen::SYSTEM_SETTING);
    Recorder r1, r2, r2again, r3; // outlive the downloads that call them
    WebRequestDownload one(Url("/slow/")), two(Url("/slow/"));
    one.Start(folder.string(), "p001main", 0, r1.Notify(), r1.Error(), 0);
    two.Start((folder / "second").string(), "p001main", 0, r2.Notify(), r2.Error(), 0);
    runtime.Step(1.0f / 60);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NEVER_SLEEP);
    EXPECT_TRUE(engine::Application::runInBackground());

    one.Abort();
    runtime.Step(1.0f / 60);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NEVER_SLEEP) << "another download still runs";
    EXPECT_TRUE(engine::Application::runInBackground());

    // Ended on a pool thread: the switches follow on the main thread's next frame.
    two.SetTimeout(1ms);
    two.Start((folder / "second").string(), "p001main", 0, r2again.Notify(), r2again.Error(), 0);
    EXPECT_EQ(r2.Codes(), std::vector<ErrorCodeEnum>{ErrorCodeEnum::Abort});
    ASSERT_TRUE(r2again.Wait());
    EXPECT_EQ(r2again.Codes(), std::vector<ErrorCodeEnum>{ErrorCodeEnum::TimeOut});
    EXPECT_TRUE(StepUntil([] { return engine::Screen::sleepTimeout() == engine::Screen::SYSTEM_SETTING; }));
    EXPECT_FALSE(engine::Application::runInBackground());

    // Marking a download done releases its hold too.
    WebRequestDownload three(Url("/slow/"));
    three.Start(folder.string(), "p001main", 0, r3.Notify(), r3.Error(), 0);
    runtime.Step(1.0f / 60);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NEVER_SLEEP);
    three.SetIsDone(true);
    runtime.Step(1.0f / 60);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::SYSTEM_SETTING);
}

TEST_F(WebRequestDownloadRunTest, ATargetThatCannotBeReplacedIsNoSuccess) {
    WriteLocal(Target() / "inside", "a folder where the file should go");
    Recorder recorder;
    WebRequestDownload download(FilesUrl());
    Run(download, recorder);
    EXPECT_EQ(download.errorCode(), ErrorCodeEnum::UnmatchedLength);
    EXPECT_EQ(recorder.Errors(), 1);
    EXPECT_TRUE(fs::is_directory(Target()));
}

TEST_F(WebRequestDownloadRunTest, ASpeedLimitStillDeliversTheWholeFile) {
    Recorder recorder;
    WebRequestDownload download(FilesUrl());
    Run(download, recorder, "p001main", 1);
    EXPECT_EQ(download.errorCode(), ErrorCodeEnum::None);
    EXPECT_EQ(ReadAll(Target()), served);
    auto updates = recorder.Updates();
    ASSERT_GE(updates.size(), 6u); // five chunks of at most 1024 bytes, then the end
    for (std::size_t i = 0; i + 1 < updates.size(); ++i) EXPECT_LE(updates[i].bytes, 1024);
}

struct Host : engine::Component {};

TEST_F(WebRequestDownloadRunTest, StartYieldEndsTheRoutineOnceTheDownloadIsDone) {
    auto* host = engine::SceneObject::Create("host")->AddComponent<Host>();
    WebRequestDownload download(FilesUrl());
    engine::RoutineHandle handle =
        host->StartRoutine(download.StartYield(folder.string(), "p001main", 0, nullptr, nullptr, 0));
    EXPECT_FALSE(handle.IsDone());
    ASSERT_TRUE(StepUntil([&] { return handle.IsDone(); }));
    EXPECT_TRUE(download.isDone());
    EXPECT_EQ(download.errorCode(), ErrorCodeEnum::None);
    EXPECT_EQ(ReadAll(Target()), served);
}

TEST_F(WebRequestDownloadRunTest, TheDeveloperComponentFetchesIntoThePersistentFolderAndLogs) {
    fs::path persistent = local.Path() / "persistent";
    fs::create_directories(persistent);
    runtime.app().persistentDataPath = persistent;
    // Placed by name with its address read as a field, as a scene holds it.
    RegisterPackageTypes();
    const engine::ComponentType* type = engine::ComponentRegistry::Find("WebRequestDownloadTest");
    ASSERT_TRUE(type && type->readFields);
    auto* component = dynamic_cast<WebRequestDownloadTest*>(engine::SceneObject::Create("test")->AddComponent("WebRequestDownloadTest"));
    ASSERT_TRUE(component);
    EXPECT_EQ(component->url, WebRequestDownloadTest::DEFAULT_URL);
    engine::Json fields = {{"url", FilesUrl()}};
    engine::serial::Reader reader(fields, nullptr);
    type->readFields(*component, reader);
    // The wait ends once the download is done; the last progress call may follow it from the pool thread.
    const std::string last = "---->0   0KB/S  100%";
    ASSERT_TRUE(StepUntil([&] { return log.Has(engine::LogType::Error, "----Finished") && log.Has(engine::LogType::Log, last); }));
    EXPECT_EQ(ReadAll(persistent / "p001main"), served);
    std::vector<std::string> progress;
    for (const auto& text : log.Texts(engine::LogType::Log))
        if (text.rfind("---->", 0) == 0) progress.push_back(text);
    ASSERT_GE(progress.size(), 6u); // five chunks of 1024 bytes at most, then the end
    EXPECT_EQ(progress.back(), last);
    const std::regex chunk(R"(---->[1-9][0-9]*   [0-9.e+]+KB/S  [0-9.]+%)");
    for (std::size_t i = 0; i + 1 < progress.size(); ++i) EXPECT_TRUE(std::regex_match(progress[i], chunk)) << progress[i];
}

TEST(WebRequestDownloadTrailerTest, StampsReadBackAndBadTrailersAreRefused) {
    for (auto stamp : {FILE_TIME, ContentDownload::MIN_DATE + std::chrono::hours(48),
                       std::chrono::sys_seconds{std::chrono::seconds{0}}}) {
        std::string digits = ContentDownload::FormatTrailer(stamp);
        EXPECT_EQ(digits.size(), 32u);
        EXPECT_EQ(ContentDownload::ParseTrailer(digits), stamp) << digits;
    }
    EXPECT_EQ(ContentDownload::FormatTrailer(std::chrono::sys_days(std::chrono::year(1970) / 1 / 1)).substr(0, 13),
              "0000000000000") << "zero-padded to 32 digits";
    const std::vector<std::string> refused = {
        std::string(31, '0'),                        // too short
        std::string(31, '0') + "x",                  // not a digit
        std::string(12, '0') + std::string(20, '9'), // past 64 bits
        std::string(13, '0') + "3155378976000000000", // one tick past the last date
        std::string(31, '0') + " ",
    };
    for (const auto& digits : refused) EXPECT_FALSE(ContentDownload::ParseTrailer(digits)) << digits;
}

TEST_F(WebRequestDownloadRunTest, ErrorStatusesAreAnswersAndOnlyNoAnswerRaises) {
    server->SetFault("/files/", {.status = 500});
    auto request = engine::HttpClientRequest::Create(Url("/files/p001main"));
    auto response = WebRequestExtensions::BetterGetResponse(request);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->StatusCode(), 500);

    auto refused = engine::HttpClientRequest::Create("http://127.0.0.1:1/nothing");
    EXPECT_THROW(WebRequestExtensions::BetterGetResponse(refused), WebRequestException);
}

} // namespace
} // namespace download_test
