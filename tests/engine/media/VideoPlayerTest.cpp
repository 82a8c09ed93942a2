/*
 * Checks the MP4 header reader on bytes built in memory, then the VideoPlayer that plays such
 * files on the frame clock. The fixture writes small files into a temporary folder, which the
 * runtime uses as its persistent data path, so a bare file name works as a URL. Player events are
 * collected as strings in the order they arrive. Play only requests the start: the next Step
 * delivers "prepared" and "started" or an error, and the position begins to move in the Step after
 * that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/video/Mp4Info.h"
#include "engine/video/VideoPlayer.h"

using namespace engine;
using namespace media_test;

namespace {

// Returns the options by value so that the fixture can build its runtime in a member initializer.
RuntimeOptions WithPersistentFolder(const std::filesystem::path& folder) {
    RuntimeOptions o;
    o.app.persistentDataPath = folder;
    return o;
}

// The member order matters: rt is built from folder.Path(), so folder must come first, and it is
// then also destroyed after the runtime. The event handlers capture this and append to events,
// which a test may clear between steps.
class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        player = SceneObject::Create("video")->AddComponent<VideoPlayer>();
        player->prepareCompleted.Add([this](VideoPlayer*) { events.push_back("prepared"); });
        player->started.Add([this](VideoPlayer*) { events.push_back("started"); });
        player->loopPointReached.Add([this](VideoPlayer*) { events.push_back("end"); });
        player->seekCompleted.Add([this](VideoPlayer*) { events.push_back("seek"); });
        player->errorReceived.Add([this](VideoPlayer*, const std::string& m) { events.push_back("error: " + m); });
    }
    void Frames(int n, float dt = 0.5f) {
        for (int i = 0; i < n; ++i) rt.Step(dt);
    }
    // Returns the bare name, not the full path, so the call can be passed straight to SetUrl and
    // be resolved against the persistent folder.
    std::string Write(const std::string& name, const std::string& bytes) {
        WriteFile(folder / name, bytes);
        return name;
    }

    TempFolder folder;
    Runtime rt{WithPersistentFolder(folder.Path())};
    VideoPlayer* player = nullptr;
    std::vector<std::string> events;
};

TEST(Mp4InfoTest, ReadsTheMovieHeaderOfBothVersionsAndTheTracks) {
    std::string error;
    auto v0 = Mp4Info::Parse(Mp4(0, 600, 9000), error);
    ASSERT_TRUE(v0) << error;
    // Duration divided by time scale: 9000 / 600 = 15 s.
    EXPECT_EQ(v0->LengthMilliseconds(), 15000);

    // Version 1 carries a 64-bit duration; the 64-bit box size form is read too.
    std::string tracks = Trak("vide", 1, 640, 360, 2.0, 25, 1) + Trak("soun", 2, 0, 0, 2.0, 441);
    // 5,000,000,000 does not fit in 32 bits, so a reader that cut the duration down would give
    // another length. At 90000 units per second it is 55555.5555... s, and the expected
    // milliseconds are rounded down.
    std::string v1 = Ftyp() + LargeBox("moov", Mvhd(1, 90000, 5'000'000'000ull) + tracks);
    auto info = Mp4Info::Parse(v1, error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->LengthMilliseconds(), 55'555'555);
    ASSERT_NE(info->FirstVideoTrack(), nullptr);
    EXPECT_DOUBLE_EQ(info->FirstVideoTrack()->width, 640.0);
    EXPECT_DOUBLE_EQ(info->FirstVideoTrack()->height, 360.0);
    // Trak writes 2.0 s * 25 = 50 samples. Each lasts 100 units of a 2500-unit time scale, which
    // gives the 25 frames per second below.
    EXPECT_EQ(info->FirstVideoTrack()->sampleCount, 50u);
    EXPECT_DOUBLE_EQ(info->FrameRate(), 25.0);
    EXPECT_EQ(info->AudioTrackCount(), 1);

    // Cut anywhere, the same file is refused with a reason, never read past its end.
    for (std::size_t n = 0; n < v1.size(); ++n) {
        std::string why;
        EXPECT_FALSE(Mp4Info::Parse(std::string_view(v1).substr(0, n), why)) << n;
        EXPECT_FALSE(why.empty()) << n;
    }
}

TEST(Mp4InfoTest, RejectsWhatIsNotAWholeMp4Header) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The movie box comes last and holds just its header here, so cutting 20 bytes off the end
    // leaves both boxes declaring more bytes than there are.
    std::string whole = Mp4(0, 1000, 3000);
    // Each reason is a fragment looked up in the error text, so the rest of the message may change
    // freely. A time scale of 0 has to be refused because the length is found by dividing by it.
    const Case cases[] = {
        {"text", "hello, this is not a video at all", "not an MP4 file"},
        {"tiny", "abc", "too short"},
        {"cut in the movie box", whole.substr(0, whole.size() - 20), "truncated"},
        {"no movie box", Ftyp() + Box("mdat", Zeros(32)), "no moov"},
        {"movie box without header", Ftyp() + Box("moov", Box("udta", "")), "no mvhd"},
        {"zero time scale", Mp4(0, 0, 3000), "time scale of 0"},
        {"header of an unknown version", Ftyp() + Box("moov", Box("mvhd", std::string{7} + Zeros(99))), "unknown version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Mp4Info::Parse(c.bytes, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(VideoPlayerTest, TheCommittedFixtureIsFifteenSecondsAtThirtyFrames) {
    std::string error;
    auto info = Mp4Info::ReadFile(FixturePath("interstitial_15s.mp4"), error);
    ASSERT_TRUE(info) << error;
    // These values come from a real file rather than hand-built boxes; the script test's 450
    // frames follow from the same 15 s at 30 frames per second.
    EXPECT_EQ(info->LengthMilliseconds(), 15000);
    EXPECT_DOUBLE_EQ(info->FrameRate(), 30.0);
    EXPECT_EQ(info->AudioTrackCount(), 1);
}

TEST_F(VideoPlayerTest, PreparesPlaysAndReportsTheEndOnTheFrameClock) {
    std::string tracks = Trak("vide", 1, 320, 240, 2.0, 30) + Trak("soun", 2, 0, 0, 2.0, 441);
    player->SetUrl(Write("clip.mp4", Mp4(0, 1000, 2000, tracks)));
    player->Play();
    EXPECT_TRUE(events.empty()); // never inside the call
    EXPECT_FALSE(player->isPrepared());
    // This frame prepares and starts the video but does not advance it, which is why the time is
    // still 0 below.
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"prepared", "started"}));
    EXPECT_TRUE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->length(), 2.0);
    EXPECT_EQ(player->lengthMilliseconds(), 2000);
    EXPECT_EQ(player->frameCount(), 60u);
    EXPECT_FLOAT_EQ(player->frameRate(), 30.0f);
    EXPECT_EQ(player->width(), 320u);
    EXPECT_EQ(player->audioTrackCount(), 1);
    EXPECT_DOUBLE_EQ(player->time(), 0.0);
    // One second of playback, which at 30 frames per second is frame 30.
    Frames(2);
    EXPECT_DOUBLE_EQ(player->time(), 1.0);
    EXPECT_EQ(player->frame(), 30);
    // Reaches exactly 2.0 s, the full length. Without looping that ends playback, but the player
    // stays prepared.
    Frames(2);
    EXPECT_EQ(events.back(), "end");
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(player->isPrepared());
}

TEST_F(VideoPlayerTest, LoopsSeeksPausesAndMutes) {
    // The file has no tracks, so its one-second length comes from the movie header alone.
    player->SetUrl(Write("loop.mp4", Mp4(0, 1000, 1000)));
    player->SetLooping(true);
    player->SetPlaybackSpeed(2.0f);
    player->Play();
    Frames(1);
    Frames(1); // 1 s of video in half a second: the loop point
    EXPECT_EQ(events.back(), "end");
    EXPECT_TRUE(player->isPlaying());
    // The position has wrapped back to the start; a tolerance absorbs floating-point error.
    EXPECT_NEAR(player->time(), 0.0, 1e-9);
    player->SetTime(0.25);
    // The seek lands first and the same frame still advances: 0.25 + 0.1 * 2 = 0.45.
    Frames(1, 0.1f);
    EXPECT_EQ(events.back(), "seek");
    EXPECT_NEAR(player->time(), 0.45, 1e-6);
    player->Pause();
    double at = player->time();
    Frames(2);
    EXPECT_DOUBLE_EQ(player->time(), at);
    EXPECT_TRUE(player->isPaused());

    // The mute flag for track 0 is kept even though this file has no audio track.
    player->SetDirectAudioMute(0, true);
    EXPECT_TRUE(player->GetDirectAudioMute(0));
    player->SetDirectAudioMute(0, false);
    EXPECT_FALSE(player->GetDirectAudioMute(0));
}

TEST_F(VideoPlayerTest, MissingCorruptAndTruncatedFilesRaiseErrors) {
    std::string whole = Mp4(0, 1000, 3000);
    struct Case {
        const char* name;
        std::string url;
        const char* reason;
    };
    // The files are written while this array is built, before the loop. "absent.mp4" is never
    // written.
    const Case cases[] = {
        {"missing", "absent.mp4", "does not exist"},
        {"corrupt", Write("corrupt.mp4", "garbage garbage garbage"), "not an MP4 file"},
        {"truncated", Write("cut.mp4", whole.substr(0, whole.size() - 10)), "truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One player serves all three cases, so the events are cleared here and the player is
        // stopped at the end of each round.
        events.clear();
        player->SetUrl(c.url);
        player->Play();
        EXPECT_TRUE(events.empty());
        Frames(1);
        // Exactly one event means that neither "prepared" nor "started" came with the error. It
        // must be an ASSERT, since events[0] is read next.
        ASSERT_EQ(events.size(), 1u);
        // rfind with position 0 matches only at the start of the string, so this tests for a
        // prefix.
        EXPECT_EQ(events[0].rfind("error: VideoPlayer cannot play " + c.url, 0), 0u) << events[0];
        EXPECT_NE(events[0].find(c.reason), std::string::npos) << events[0];
        EXPECT_FALSE(player->isPlaying());
        EXPECT_DOUBLE_EQ(player->length(), 0.0);
        player->Stop();
    }
}

TEST_F(VideoPlayerTest, PlaysOnAwakeFromAnAbsolutePath) {
    std::string path = (folder / "awake.mp4").string();
    WriteFile(path, Mp4(1, 1000, 500));
    auto* awake = SceneObject::Create("awake")->AddComponent<VideoPlayer>();
    awake->SetUrl("file://" + path);
    awake->SetEnabled(false);
    // The URL was set after the component was added, so the player is switched off and on again to
    // trigger the automatic start.
    awake->SetEnabled(true); // enabling with playOnAwake starts it
    // The step is as long as the video, 500 / 1000 = 0.5 s, yet the player is still playing
    // afterwards because the starting frame does not advance it.
    Frames(1);
    EXPECT_TRUE(awake->isPlaying());
    EXPECT_DOUBLE_EQ(awake->length(), 0.5);
}

} // namespace
