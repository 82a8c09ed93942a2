/*
 * Runs the promotion client's picture and video caches against a local test server and looks at
 * the files, the address map and the request counts that result. Each test puts a file on the
 * server, asks the client for its address and steps frames until the download has left its trace
 * on disk or in the log. Asking for a picture that is not cached returns null and starts the
 * download, so the caller has to ask again later. The address map also lives in PlayerPrefs, which
 * is how a second run finds the pictures of the first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/assets/Texture2D.h"
#include "shell/promotion/TextHash.h"
#include "tests/shell/promotion/PromoteTestSupport.h"

using namespace promote_test;
using MoreGame::PromoteManager;
namespace fs = std::filesystem;

namespace {

// An empty picture is enough here. The width matters: the cache drops a 40-pixel-wide picture and
// keeps a 100-pixel one.
std::string Png(int width, int height) { return engine::Texture2D(width, height).EncodeToPNG(); }

class PromoteCachesTest : public PromoteServerTest {
protected:
    // Both answers must be in place before StartRun, since the client asks for them in its first
    // cycle. With act 0 in both, no advertised pictures mix with the ones a test fetches.
    void SetUp() override {
        PromoteServerTest::SetUp();
        AnswerEntries(R"({"act":0})");
        AnswerInterstitial(R"({"act":0,"msg":""})");
        StartRun();
        client = &Client();
        Steps(0.5f);
    }
    // Asks for a picture that is not cached yet and waits until its download has been saved.
    void Fetch(const std::string& url) {
        // Null is the sign that the call started a download instead of reading a file.
        EXPECT_EQ(client->GetTexture(url), nullptr);
        // The mapped path alone is not enough, because the mark in mDownloading must be gone too
        // before another download of this address can start. A failed ASSERT leaves only Fetch, so
        // the calling test carries on.
        ASSERT_TRUE(StepUntil([&] { return client->CachedPath(url) && client->mDownloading.empty(); }));
    }
    // With the error code, a folder that does not exist counts as 0 files and does not throw.
    std::size_t FilesIn(const fs::path& folder) {
        std::size_t n = 0;
        std::error_code ec;
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); ++it) ++n;
        return n;
    }
    PromoteManager* client = nullptr;
};

// Two calls in a row come before the download can finish, and the server must still see one
// request. After that the file answers, so the count stays at 1.
TEST_F(PromoteCachesTest, PictureIsDownloadedOnceThenReadFromItsFile) {
    WriteFile("p/a.png", Png(100, 80));
    const std::string url = Url("/p/a.png");
    EXPECT_EQ(client->GetTexture(url), nullptr);
    EXPECT_EQ(client->GetTexture(url), nullptr) << "one download at a time per address";
    ASSERT_TRUE(StepUntil([&] { return client->CachedPath(url) != nullptr; }));
    EXPECT_EQ(server->RequestsTo("/p/a.png").size(), 1u);
    // The whole address is hashed, not its last segment, and the decimal number becomes the file
    // name.
    const std::string expected = persistent.Path().string() + "/more_game/" + std::to_string(MoreGame::TextHash(url)) + ".png";
    EXPECT_EQ(*client->CachedPath(url), expected);
    auto texture = client->GetTexture(url);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 100);
    EXPECT_EQ(texture->name, std::to_string(texture->GetInstanceID()));
    EXPECT_NE(client->GetTexture(url), texture) << "each call decodes a texture of its own";
    EXPECT_EQ(server->RequestsTo("/p/a.png").size(), 1u);
}

// Widths 100 and 200 tell the two icon.png files apart, so a shared cache file would show up as a
// wrong width.
TEST_F(PromoteCachesTest, AddressesWithOneLastSegmentKeepTheirOwnPictures) {
    WriteFile("one/icon.png", Png(100, 10));
    WriteFile("two/icon.png", Png(200, 10));
    WriteFile("up/..", Png(90, 10));
    Fetch(Url("/one/icon.png"));
    Fetch(Url("/two/icon.png"));
    EXPECT_NE(*client->CachedPath(Url("/one/icon.png")), *client->CachedPath(Url("/two/icon.png")));
    EXPECT_EQ(client->GetTexture(Url("/one/icon.png"))->width(), 100);
    EXPECT_EQ(client->GetTexture(Url("/two/icon.png"))->width(), 200);
    // The last segments here are ".." and nothing at all. The name must still be a plain file name
    // with something before its extension. PictureFileName only builds text, so no server has to
    // listen on port 1.
    for (const std::string& odd : {std::string("http://127.0.0.1:1/up/.."), std::string("http://127.0.0.1:1/")}) {
        std::string name = PromoteManager::PictureFileName(odd);
        EXPECT_EQ(name.find('/'), std::string::npos) << odd;
        EXPECT_NE(name, ".png") << odd;
    }
}

TEST_F(PromoteCachesTest, StalePictureIsFetchedAgain) {
    WriteFile("p/old.png", Png(100, 10));
    const std::string url = Url("/p/old.png");
    Fetch(url);
    const fs::path file = *client->CachedPath(url);
    // Age is judged by the file's write time, so moving it back 25 hours makes the picture stale
    // without waiting.
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(25));
    EXPECT_EQ(client->GetTexture(url), nullptr) << "older than 24 hours";
    ASSERT_TRUE(StepUntil([&] { return server->RequestsTo("/p/old.png").size() == 2 && client->mDownloading.empty(); }));
    EXPECT_NE(client->GetTexture(url), nullptr) << "the new download replaced the file";

    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(25));
    int delivered = 0;
    // RequestImage applies the same age rule: a mapped picture whose file is stale is downloaded
    // again, which makes the third request, and the callback runs once.
    client->StartRoutine(client->RequestImage(url, [&](PromoteManager::TexturePtr, std::string) { ++delivered; }));
    ASSERT_TRUE(StepUntil([&] { return delivered == 1; }));
    EXPECT_EQ(server->RequestsTo("/p/old.png").size(), 3u);
    client->StartRoutine(client->RequestImage(Url("/p/unmapped.png"), [&](PromoteManager::TexturePtr, std::string) { ++delivered; }));
    Steps(0.5f);
    EXPECT_TRUE(server->RequestsTo("/p/unmapped.png").empty()) << "only mapped stale pictures";
}

// Three attempts make three requests: a 404, a picture 40 pixels wide, and one 100 wide with the
// same height. Each failure must clear the download mark, or the next GetTexture would ask for
// nothing.
TEST_F(PromoteCachesTest, DownloadThatBringsNothingIsTriedAgain) {
    const std::string url = Url("/p/later.png");
    EXPECT_EQ(client->GetTexture(url), nullptr);
    ASSERT_TRUE(StepUntil([&] { return client->mDownloading.empty(); })) << "a 404 clears the mark";
    WriteFile("p/later.png", Png(40, 40)); // too narrow: dropped, the mark cleared again
    EXPECT_EQ(client->GetTexture(url), nullptr);
    ASSERT_TRUE(StepUntil([&] { return client->mDownloading.empty(); }));
    EXPECT_EQ(client->CachedPath(url), nullptr);
    WriteFile("p/later.png", Png(100, 40));
    Fetch(url);
    EXPECT_EQ(server->RequestsTo("/p/later.png").size(), 3u);
}

TEST_F(PromoteCachesTest, MapDropsVanishedFilesAndOddLinesAtTheNextStart) {
    WriteFile("p/keep.png", Png(100, 10));
    WriteFile("p/gone.png", Png(100, 10));
    Fetch(Url("/p/keep.png"));
    Fetch(Url("/p/gone.png"));
    fs::remove(*client->CachedPath(Url("/p/gone.png")));
    client->SaveDict();
    const std::string keepLine = Url("/p/keep.png") + "|" + *client->CachedPath(Url("/p/keep.png")) + "\n";
    // The added line has three fields, and the last one names a file that exists. It can therefore
    // only be dropped for its shape, not for a missing file.
    engine::PlayerPrefs::SetString(PromoteManager::CACHE_KEY, engine::PlayerPrefs::GetString(PromoteManager::CACHE_KEY) +
                                                                  "a|b|" + *client->CachedPath(Url("/p/keep.png")) + "\n");
    StartRun();
    PromoteManager& next = Client();
    Steps(0.1f);
    EXPECT_EQ(next.mCachedTextures.size(), 1u);
    // The stored text has to be cleaned as well as the map in memory, otherwise the dropped lines
    // would come back at the next start.
    EXPECT_EQ(engine::PlayerPrefs::GetString(PromoteManager::CACHE_KEY), keepLine);
    EXPECT_NE(next.GetTexture(Url("/p/keep.png")), nullptr);
}

TEST_F(PromoteCachesTest, VideoPathsAreNamedByTheTextHash) {
    const std::string clip = "http://127.0.0.1/v/clip.mp4";
    // The hash is signed, so a name may begin with a minus. It is written out here because files
    // saved by earlier runs are found only while the hash stays the same.
    EXPECT_EQ(client->GetVideoShortLocalPath(clip), "more_game/video/-16226276.mp4");
    EXPECT_TRUE(fs::is_directory(persistent / "more_game/video"));
    EXPECT_EQ(client->GetVideoFullLocalPath(clip), persistent.Path().string() + "/more_game/video/-16226276.mp4");
    EXPECT_EQ(client->GetVideoShortLocalPath("http://h/v/clip"),
              "more_game/video/" + std::to_string(MoreGame::TextHash("http://h/v/clip")));
    EXPECT_EQ(client->GetVideoShortLocalPath("http://h/v.d/clip"),
              "more_game/video/" + std::to_string(MoreGame::TextHash("http://h/v.d/clip")))
        << "only the last segment's dot counts";
}

TEST_F(PromoteCachesTest, VideoSizesDecideWhatCountsAsCached) {
    struct Case {
        std::size_t bytes;
        bool stored;
    };
    // The limit lies between 10 and 11 bytes: a download of 10 is thrown away, one of 11 is kept.
    for (const Case& c : std::vector<Case>{{9, false}, {10, false}, {11, true}}) {
        SCOPED_TRACE(c.bytes);
        const std::string name = "/v/size" + std::to_string(c.bytes) + ".mp4";
        WriteFile(name.substr(1), std::string(c.bytes, 'x'));
        const std::string url = Url(name);
        client->StartRoutine(client->CacheVideo(url));
        ASSERT_TRUE(StepUntilRequests(name, 1));
        // The request reaches the server before the client has saved the answer, so a few more
        // frames are needed before looking for the file.
        Steps(0.25f);
        EXPECT_EQ(fs::exists(client->GetVideoFullLocalPath(url)), c.stored);
    }
    // A file left this short by an earlier write is removed by the lookup; ten bytes stay.
    const std::string shortFile = client->GetVideoFullLocalPath(Url("/v/short.mp4"));
    // The path is taken once, before the file exists, because asking for it again is what deletes
    // a file that is too short.
    test_support::WriteFile(shortFile, std::string(9, 'x'));
    EXPECT_FALSE(fs::exists(client->GetVideoFullLocalPath(Url("/v/short.mp4"))));
    test_support::WriteFile(shortFile, std::string(10, 'x'));
    EXPECT_TRUE(fs::exists(client->GetVideoFullLocalPath(Url("/v/short.mp4"))));
}

TEST_F(PromoteCachesTest, CutVideoLeavesNoCachedFile) {
    WriteFile("v/cut.mp4", std::string(4096, 'v'));
    // The server stops after 1000 of the 4096 bytes, so the client holds part of a video when the
    // transfer fails.
    server->SetFault("/v/cut.mp4", testserver::TestFault{.cutAfterBytes = 1000});
    const std::string url = Url("/v/cut.mp4");
    client->StartRoutine(client->CacheVideo(url));
    client->StartRoutine(client->CacheVideo(url));
    ASSERT_TRUE(StepUntil([&] { return log.HasError("failed to fetch video: " + url); }));
    EXPECT_EQ(server->RequestsTo("/v/cut.mp4").size(), 1u) << "one download at a time per address";
    EXPECT_FALSE(fs::exists(client->GetVideoFullLocalPath(url)));
    // Counting the folder also catches leftovers under another name, which the check on the final
    // path would miss.
    EXPECT_EQ(FilesIn(persistent / "more_game/video"), 0u) << "no partial or temporary file stays";
    server->ClearFaults();
    // This works only if the failed download released its mark on the address.
    client->StartRoutine(client->CacheVideo(url));
    ASSERT_TRUE(StepUntil([&] { return fs::exists(client->GetVideoFullLocalPath(url)); }));
    // The size is read as soon as the file is seen, so the file must appear under its final name
    // complete.
    EXPECT_EQ(fs::file_size(client->GetVideoFullLocalPath(url)), 4096u);
    EXPECT_TRUE(log.HasLine("PROMOTE: INTERSTITIAL: video cache succeed <-- " + url));
}

} // namespace
