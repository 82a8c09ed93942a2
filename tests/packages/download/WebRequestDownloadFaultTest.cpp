// Downloads against the local test server under every fault a link or a server shows: each ends with the
// server's file or the previous good one, a resumable temporary file or none, and the right code.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/packages/download/DownloadTestSupport.h"
#include "tools/testserver/lib/SelfSignedCertificate.h"

namespace download_test {
namespace {

using testserver::BodyFraming;
using testserver::TestFault;

// Lies at the target before each case of the fault table, so a failed download can be shown to
// have left it untouched.
const std::string PREVIOUS = "the previous good file";

// Serves 5000 known bytes as files/p001main, stamped FILE_TIME, from the plain server; the TLS
// server exists only once a test has asked for it.
class WebRequestDownloadFaultTest : public DownloadFixture {
protected:
    void SetUp() override {
        DownloadFixture::SetUp();
        served = Content(5000);
        WriteFile("files/p001main", served, FILE_TIME);
    }
    void TearDown() override {
        // Null unless StartTlsServer ran. The fault table has already stopped its TLS server by
        // then, so Stop has to bear a second call.
        if (tlsServer) tlsServer->Stop();
        DownloadFixture::TearDown();
    }
    // An ASSERT in here leaves only this helper, so the caller has to check HasFatalFailure before
    // it uses tlsServer. The certificate is made first because the server takes its two file paths
    // before Start.
    void StartTlsServer() {
        std::string error;
        ASSERT_TRUE(certificate.Make(local.Path(), error)) << error;
        tlsServer = std::make_unique<testserver::TestServer>(root);
        tlsServer->certificateFile = certificate.certificateFile;
        tlsServer->keyFile = certificate.keyFile;
        ASSERT_TRUE(tlsServer->Start());
    }
    // Gives the Range headers in order of arrival since the last ClearRequests, with "" for a
    // request that had none. It asks the plain server only and sees nothing of the TLS one.
    std::vector<std::string> RangesAsked() const {
        std::vector<std::string> ranges;
        for (const auto& request : server->RequestsTo("/files/p001main")) ranges.push_back(request.Header("Range"));
        return ranges;
    }

    std::string served;
    testserver::SelfSignedCertificate certificate;
    std::unique_ptr<testserver::TestServer> tlsServer;
};

// One row of the table: how to set up the server and the local files, and what must be left
// afterwards.
struct FaultCase {
    const char* name;
    // Runs after the loop has reset the faults, files and request list, so whatever it sets holds
    // for its own case only.
    std::function<void()> arrange;
    ErrorCodeEnum code;
    bool serverFile;                 // the target holds the server's file; else still the previous one
    std::int64_t tempData;           // bytes of data before the trailer of the temporary file left; -1: none left
    std::vector<std::string> ranges; // the Range header of each request ("" for none)
    std::chrono::milliseconds timeout = std::chrono::milliseconds(WebRequestDownload::TIMEOUT_TIME);
    bool tls = false;
};

// Each row starts from the same state, runs one download, then checks code, callbacks, target,
// temporary file and requests. For the body cut after 1234 bytes that means UnmatchedLength, the
// previous target, a temporary file of 1234 + 32 bytes and a single request without Range.
TEST_F(WebRequestDownloadFaultTest, EachFaultEndsWithTheRightFileAndCode) {
    const auto watchdog = 500ms; // for the cases that wait it out; the others keep the full interval
    // Only builds the closure; the fault is set when the row's arrange is called. It is captured
    // by value because the argument is a temporary that is gone by then.
    const auto fault = [this](TestFault f) { return [this, f] { server->SetFault("/files/", f); }; };
    const std::vector<FaultCase> cases = {
        {"a new file", [] {}, ErrorCodeEnum::None, true, -1, {""}},
        {"an unchanged file resumes after 304",
         [&] { WriteResumable(served.substr(0, 2000), FILE_TIME); }, ErrorCodeEnum::None, true, -1, {"", "bytes=2000-"}},
        {"a resume of the last ten bytes leaves no trailer digits behind",
         [&] { WriteResumable(served.substr(0, 4990), FILE_TIME); }, ErrorCodeEnum::None, true, -1, {"", "bytes=4990-"}},
        {"a whole file left unrenamed by a killed run is fetched again after 416",
         [&] { WriteResumable(served, FILE_TIME); }, ErrorCodeEnum::None, true, -1, {"", "bytes=5000-", ""}},
        {"a changed Last-Modified restarts from the first byte",
         [&] { WriteResumable(Content(2000, 99), FILE_TIME - 24h); }, ErrorCodeEnum::None, true, -1, {""}},
        {"a changed, shorter file is not followed by the old bytes",
         [&] {
             // The checks after the run compare against served, so it has to change along with the
             // file on the server. The 4000 old bytes are longer than the new 100, so any left
             // over would show in the target.
             served = Content(100, 3);
             WriteFile("files/p001main", served, FILE_TIME);
             WriteResumable(Content(4000, 99), FILE_TIME - 24h);
         },
         ErrorCodeEnum::None, true, -1, {""}},
        {"a temporary file of exactly 32 bytes starts afresh",
         [&] { WriteLocal(Temp(), ContentDownload::FormatTrailer(FILE_TIME)); }, ErrorCodeEnum::None, true, -1, {""}},
        {"a temporary file without a trailer starts afresh",
         [&] { WriteLocal(Temp(), Content(3000, 5)); }, ErrorCodeEnum::None, true, -1, {""}},
        {"404", fault({.status = 404}), ErrorCodeEnum::NotFound, false, -1, {""}},
        {"404 during a resume deletes the temporary file",
         [&] {
             WriteResumable(served.substr(0, 2000), FILE_TIME);
             server->SetFault("/files/", {.status = 404});
         },
         ErrorCodeEnum::NotFound, false, -1, {""}},
        {"403", fault({.status = 403}), ErrorCodeEnum::Forbidden, false, -1, {""}},
        {"500", fault({.status = 500}), ErrorCodeEnum::NoResponse, false, -1, {""}},
        {"no Content-Length", fault({.framing = BodyFraming::CloseDelimited}), ErrorCodeEnum::UnmatchedLength, false, -1, {""}},
        {"chunked, without Content-Length", fault({.framing = BodyFraming::Chunked}), ErrorCodeEnum::UnmatchedLength,
         false, -1, {""}},
        {"a body cut mid-way", fault({.cutAfterBytes = 1234}), ErrorCodeEnum::UnmatchedLength, false, 1234, {""}},
        {"a resumed body cut mid-way",
         [&] {
             WriteResumable(served.substr(0, 2000), FILE_TIME);
             // The cut counts the bytes of this response, not of the file: 2000 held + 500 sent
             // leave the 2500 expected below.
             server->SetFault("/files/", {.cutAfterBytes = 500});
         },
         ErrorCodeEnum::UnmatchedLength, false, 2500, {"", "bytes=2000-"}},
        {"a response later than the watchdog", fault({.delay = std::chrono::hours(1)}), ErrorCodeEnum::TimeOut, false, -1,
         {""}, watchdog},
        {"a body that stalls mid-way", fault({.stallAfterBytes = 3000, .stallFor = std::chrono::hours(1)}),
         ErrorCodeEnum::TimeOut, false, 3000, {""}, watchdog},
        {"a self-signed certificate", [&] { StartTlsServer(); }, ErrorCodeEnum::DownloadError, false, -1, {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the target and temporary file of the row before; a leftover temporary file would
        // turn the next download into a resume.
        fs::remove_all(folder);
        server->ClearFaults();
        server->ClearRequests();
        // The row with the shorter file replaces both served and the server's copy, so both are
        // restored for the rows after it.
        served = Content(5000);
        WriteFile("files/p001main", served, FILE_TIME);
        WriteLocal(Target(), PREVIOUS);
        c.arrange();
        // A failed ASSERT inside arrange does not end this test by itself, and without a started
        // TLS server the next lines would use a null pointer.
        if (HasFatalFailure()) return;

        Recorder recorder;
        WebRequestDownload download(c.tls ? tlsServer->Url("/files/") : FilesUrl());
        // The TLS row gives {} as its timeout, which is zero and not the member's default, so the
        // full interval is put in here.
        download.SetTimeout(c.tls ? std::chrono::milliseconds(WebRequestDownload::TIMEOUT_TIME) : c.timeout);
        Run(download, recorder);
        if (HasFatalFailure()) return;

        EXPECT_EQ(download.errorCode(), c.code);
        if (c.code == ErrorCodeEnum::None) {
            EXPECT_EQ(recorder.Errors(), 0);
            // A success closes with one update of zero bytes and zero speed at progress 1, after
            // those for the data.
            auto updates = recorder.Updates();
            ASSERT_FALSE(updates.empty());
            EXPECT_EQ(updates.back().bytes, 0);
            EXPECT_EQ(updates.back().speed, 0.0f);
            EXPECT_EQ(updates.back().progress, 1.0f);
            EXPECT_EQ(download.length(), static_cast<std::int64_t>(served.size()));
        } else {
            // Comparing the whole list also proves that the error callback ran exactly once.
            EXPECT_EQ(recorder.Codes(), std::vector<ErrorCodeEnum>{c.code});
            EXPECT_TRUE(recorder.DoneAtError());
        }
        EXPECT_EQ(ReadAll(Target()), c.serverFile ? served : PREVIOUS);
        if (c.tempData < 0) {
            EXPECT_FALSE(fs::exists(Temp()));
        } else {
            std::string temp = ReadAll(Temp());
            // The trailer takes the last 32 bytes, so 1234 bytes of data make a file of 1266.
            ASSERT_EQ(temp.size(), static_cast<std::size_t>(c.tempData) + 32);
            EXPECT_EQ(temp.substr(0, static_cast<std::size_t>(c.tempData)), served.substr(0, static_cast<std::size_t>(c.tempData)));
            // The trailer must hold the server file's time, since the next start uses it to tell
            // whether the kept bytes still belong to that file.
            EXPECT_EQ(ContentDownload::ParseTrailer(temp.substr(static_cast<std::size_t>(c.tempData))), FILE_TIME);
        }
        if (!c.tls) {
            EXPECT_EQ(RangesAsked(), c.ranges);
        }
        if (c.tls) tlsServer->Stop();
    }
}

// With each response cut after 1500 bytes, three runs fail holding 1500, 3000 and 4500 bytes. The
// fourth needs only 500, stays below the cut and succeeds.
TEST_F(WebRequestDownloadFaultTest, CutsAtSeveralOffsetsResumeWithoutFetchingAByteTwice) {
    server->SetFault("/files/", {.cutAfterBytes = 1500});
    WebRequestDownload download(FilesUrl());
    std::vector<std::string> expectedRanges = {""};
    int attempts = 0;
    // The limit of ten only ends the loop if the runs stop making progress.
    for (; attempts < 10; ++attempts) {
        // A new recorder for each run keeps the updates checked below to those of the last one.
        Recorder recorder;
        Run(download, recorder);
        if (HasFatalFailure()) return;
        if (download.errorCode() == ErrorCodeEnum::None) {
            // The last part: the bytes of this start only, and the progress counts the part already held.
            EXPECT_EQ(download.completedSize(), 500);
            auto updates = recorder.Updates();
            ASSERT_GE(updates.size(), 2u);
            EXPECT_GT(updates.front().progress, 4500.0f / 5000.0f);
            break;
        }
        ASSERT_EQ(download.errorCode(), ErrorCodeEnum::UnmatchedLength);
        EXPECT_EQ(download.completedSize(), 1500);
        // The old trailer is overwritten by the new data and written again behind it, so the sizes
        // are 1532, 3032 and 4532, with 32 bytes added once.
        EXPECT_EQ(fs::file_size(Temp()), static_cast<std::uintmax_t>(1500 * (attempts + 1) + 32));
        expectedRanges.push_back(""); // the check whether the file is unchanged, answered 304
        expectedRanges.push_back("bytes=" + std::to_string(1500 * (attempts + 1)) + "-");
    }
    // Counts the failed runs only, as the break skips the increment for the one that succeeds.
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(ReadAll(Target()), served);
    EXPECT_FALSE(fs::exists(Temp()));
    // Each range starts where the bytes held end: 1500 + 1500 + 1500 + 500 bytes were sent for 5000.
    EXPECT_EQ(RangesAsked(), expectedRanges);
    auto requests = server->RequestsTo("/files/p001main");
    ASSERT_FALSE(requests.empty());
    // Nothing was held at the first request, so it sends the earliest date; the server's file is
    // newer than that and is sent in full.
    EXPECT_EQ(requests.front().Header("If-Modified-Since"), "Mon, 01 Jan 0001 00:00:00 GMT");
    // Without a content coding, Content-Length and the range offsets count the bytes of the file
    // itself.
    EXPECT_EQ(requests.front().Header("Accept-Encoding"), "identity");
    EXPECT_EQ(requests.front().Header("Connection"), "close");
}

TEST_F(WebRequestDownloadFaultTest, ResumeOffsetsPastTwoGigabytesAreAskedWhole) {
    // A sparse temporary file of 2^31 + 100 data bytes with a trailer the server's file is not newer than.
    const std::int64_t data = (std::int64_t{1} << 31) + 100;
    // Opening an ofstream does not create missing folders.
    fs::create_directories(folder);
    {
        // The inner block closes the stream, so the trailer is on disk before the download opens
        // the file.
        std::ofstream out(Temp(), std::ios::binary);
        // Seeking past the end and writing there leaves a gap that reads as zeros, so no two
        // gigabytes have to be written.
        out.seekp(data);
        out << ContentDownload::FormatTrailer(FILE_TIME);
    }
    Recorder recorder;
    WebRequestDownload download(FilesUrl());
    Run(download, recorder);
    if (HasFatalFailure()) return;
    // The server's file is shorter than that: 416, so the file is fetched again whole and the temp file goes.
    EXPECT_EQ(RangesAsked(), (std::vector<std::string>{"", "bytes=2147483748-", ""}));
    EXPECT_EQ(download.errorCode(), ErrorCodeEnum::None);
    EXPECT_EQ(ReadAll(Target()), served);
    EXPECT_FALSE(fs::exists(Temp()));
}

TEST_F(WebRequestDownloadFaultTest, FailuresLogTheirCodeAndAddress) {
    server->SetFault("/files/", {.status = 404});
    Recorder recorder;
    WebRequestDownload download(FilesUrl());
    Run(download, recorder);
    auto errors = log.Errors();
    // One failure logs two errors, first the code and then the full address with the code again.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "OnFailed: NotFound");
    EXPECT_EQ(errors[1], FilesUrl() + "p001main\n==>ERROR_CODE:NotFound");
    // Creating the temporary file is logged as plain Log and so is not among the two errors. The
    // message appears even though this download ends in 404.
    EXPECT_TRUE(log.Has(engine::LogType::Log, "WebRequestDownload - OpenFile - create new file\n" + Temp().string()));
}

} // namespace
} // namespace download_test
