/*
 * Checks how the promotion client picks an interstitial from its queue. The queue tests build
 * records that point at the local test server, append them to the client's queue and ask whether
 * one is ready. That question itself moves records: it takes the head into the held slot, sends an
 * uncached video to the back with another download attempt, and drops one that has failed too
 * often. The tests therefore inspect queue and held slot as well as the answer. The last test
 * reads the same client from Lua.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/CoreBindings.h"
#include "engine/setup/EngineClasses.h"
#include "shell/ShellBindings.h"
#include "tests/shell/promotion/PromoteTestSupport.h"
#include "tests/support/ScriptClassTest.h"

using namespace promote_test;
using MoreGame::InterstitialDataModel;
using MoreGame::PromoteManager;

namespace {

class PromoteInterstitialsTest : public PromoteServerTest {
protected:
    // Both answers are registered before Client(), because making the client starts its service
    // loop, which may ask for them. With act 0 neither answer brings data, and the half second (30
    // frames) lets those first exchanges pass before a test touches the queue.
    void SetUp() override {
        PromoteServerTest::SetUp();
        AnswerEntries(R"({"act":0})");
        AnswerInterstitial(R"({"act":0,"msg":""})");
        StartRun();
        client = &Client();
        Steps(0.5f);
    }
    std::shared_ptr<InterstitialDataModel> Video(const std::string& name) {
        auto item = std::make_shared<InterstitialDataModel>();
        item->materialType = "vid";
        item->appId = name;
        item->materialsVid = MoreGame::VidMaterialModel{server->Url("/v/" + name + ".mp4"), name, "", ""};
        return item;
    }
    std::shared_ptr<InterstitialDataModel> Picture(const std::string& name) {
        auto item = std::make_shared<InterstitialDataModel>();
        item->materialType = "pic";
        item->appId = name;
        item->materialsPic = MoreGame::PicMaterialModel{server->Url("/p/" + name + ".png")};
        return item;
    }
    // Queues an interstitial as an answer does: a video's first caching attempt starts at once.
    void Arrive(const std::shared_ptr<InterstitialDataModel>& item) {
        client->mInterstitialData.push_back(item);
        client->CacheVideo(*item);
    }
    PromoteManager* client = nullptr;
};

// With queue and held slot both empty, the accessors have to cope with a missing record: they give
// null or false.
TEST_F(PromoteInterstitialsTest, NothingQueuedIsNotReady) {
    EXPECT_FALSE(client->isInterstitialReady());
    EXPECT_TRUE(log.HasLine("PROMOTE: INTERSTITIAL: count==0  <----" + server->Url(INTERSTITIAL_PATH)));
    EXPECT_EQ(client->currentInterstitial(), nullptr);
    EXPECT_FALSE(client->isIntertitialVideo()) << "nothing held";
    EXPECT_EQ(client->GetInterstitialDisplayModel(), nullptr);
}

TEST_F(PromoteInterstitialsTest, UncachedVideoIsRecycledAndDroppedAfterItsFifthAttempt) {
    auto video = Video("never"); // the server has no such file
    Arrive(video);
    Steps(0.5f);
    for (int check = 1; check <= 3; ++check) {
        SCOPED_TRACE(check);
        EXPECT_FALSE(client->isInterstitialReady());
        // Arrival was attempt 1, so check 1 leaves 2, check 2 leaves 3 and check 3 leaves 4; the
        // drop mark comes only with the fifth.
        EXPECT_EQ(video->triedCount, check + 1);
        EXPECT_FALSE(video->willDrop);
        // Put back, taken again as the only one: held, with its mark of this pass.
        EXPECT_TRUE(client->mInterstitialData.empty());
        EXPECT_EQ(client->_currentInterstitial, video);
        EXPECT_TRUE(video->isRecycled);
        // Gives the 404 of this attempt time to come back before the next check starts another.
        Steps(0.5f);
    }
    EXPECT_TRUE(log.HasLine("PROMOTE: INTERSTITIAL: recycle not cached data"));
    EXPECT_TRUE(log.HasLine("PROMOTE: INTERSTITIAL: video not cached"));
    EXPECT_TRUE(log.HasError("failed to fetch video: " + video->VideoUrl()));
    EXPECT_FALSE(log.HasLine("PROMOTE: INTERSTITIAL: video cache failed, tried 3 times"));
    // The fourth check makes the fifth attempt, which marks it, and takes it again: it is dropped.
    EXPECT_FALSE(client->isInterstitialReady());
    EXPECT_EQ(video->triedCount, 5);
    EXPECT_TRUE(video->willDrop);
    EXPECT_TRUE(log.HasLine("PROMOTE: INTERSTITIAL: video cache failed, tried 3 times"));
    EXPECT_TRUE(client->mInterstitialData.empty());
    EXPECT_EQ(client->_currentInterstitial, nullptr);
    EXPECT_FALSE(client->isInterstitialReady());
    EXPECT_TRUE(log.HasLine("PROMOTE: INTERSTITIAL: count==0  <----" + server->Url(INTERSTITIAL_PATH)));
    // The requests are counted at the server, where the last one may still be under way, hence the
    // wait.
    EXPECT_TRUE(StepUntil([&] { return server->RequestsTo("/v/never.mp4").size() == 5u; }))
        << "one attempt on arrival and one at each of the four recycles";
}

TEST_F(PromoteInterstitialsTest, PictureBehindAnUncachedVideoIsShown) {
    auto video = Video("late");
    auto picture = Picture("pic");
    Arrive(video);
    Arrive(picture);
    // The video at the head has no file, so it goes to the back and the picture is taken in the
    // same call: [video, picture] becomes [video] with the picture held.
    EXPECT_TRUE(client->isInterstitialReady());
    EXPECT_EQ(client->currentInterstitial(), picture);
    EXPECT_FALSE(client->isIntertitialVideo());
    ASSERT_EQ(client->mInterstitialData.size(), 1u);
    EXPECT_EQ(client->mInterstitialData.front(), video);
    EXPECT_TRUE(video->isRecycled);
    auto view = client->GetInterstitialDisplayModel();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pictureId, picture->materialsPic->pic);
    EXPECT_EQ(view->pictureName, picture->materialsPic->pic);
    EXPECT_EQ(view->packageName, "pic");
    EXPECT_EQ(view->videoUrl, "");
}

TEST_F(PromoteInterstitialsTest, CachedVideoIsReadyAndWritingClearsTheHeldOne) {
    // 64 filler bytes are enough, since readiness asks for the cached file and does not decode it.
    WriteFile("v/ready.mp4", std::string(64, 'v'));
    auto video = Video("ready");
    Arrive(video);
    // The download runs across frames; a check before the file exists would recycle the video, and
    // the picture would be held instead.
    ASSERT_TRUE(StepUntil([&] { return std::filesystem::exists(client->GetVideoFullLocalPath(video->VideoUrl())); }));
    Arrive(Picture("next"));
    EXPECT_TRUE(client->isInterstitialReady());
    EXPECT_TRUE(client->isIntertitialVideo());
    auto view = client->GetInterstitialDisplayModel();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->videoUrl, video->VideoUrl());
    EXPECT_EQ(view->videoId, video->VideoUrl());
    EXPECT_EQ(view->videoName, "ready");
    client->SetCurrentInterstitial(Picture("whatever")); // any value clears
    EXPECT_EQ(client->currentInterstitial()->appId, "next") << "the next read takes the queue's head";
}

TEST_F(PromoteInterstitialsTest, AScriptReadsTheSessionAndTakesARandomIcon) {
    scripttest::ScriptClassTest lua{[](engine::lua::ClassList& classes) {
        engine::AddEngineClasses(classes);
        AddCoreClasses(classes);
        AddShellClasses(classes);
    }};
    // Globals such as session stay readable by Eval after the chunk ends, unlike the locals client
    // and icon.
    lua.Exec(R"(
        local client = MoreGame.PromoteManager()
        session = client.sessionId
        model = client.deviceModel
        local icon = client:GetRandomIcon(true)
        hasIcon = icon ~= nil
        link = icon.link
        MoreGame.PromoteManager.isPromoteLogEnabled = false
    )");
    EXPECT_EQ(lua.Eval<int>("session"), 1);
    EXPECT_EQ(lua.Eval<std::string>("model"), "IOS");
    EXPECT_TRUE(lua.Eval<bool>("hasIcon"));
    EXPECT_EQ(lua.Eval<std::string>("link"), "");
    // SetUp turned this static flag on, so false here proves that the script's write reached the
    // C++ side.
    EXPECT_FALSE(PromoteManager::isPromoteLogEnabled);
}

} // namespace
