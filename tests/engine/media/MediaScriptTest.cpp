// Audio sources, the listener and video players driven from Lua through the engine's classes.
#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/EngineScript.h"

using namespace engine;

namespace {

// Pairs a runtime with a Lua state that has the engine's classes registered. The state is declared
// after the runtime, so it is destroyed first. A failed ASSERT in SetUp keeps the test body from
// running against a state without those classes.
class MediaScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        ASSERT_TRUE(lua.Registered());
    }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) rt.Step(dt);
    }

    Runtime rt;
    test_support::EngineScript lua;
};

TEST_F(MediaScriptTest, AnAudioSourcePlaysAndStopsFromScript) {
    auto* source = SceneObject::Create("speaker")->AddComponent<AudioSource>();
    ASSERT_TRUE(lua.state.SetGlobal("source", source));
    ASSERT_TRUE(lua.state.SetGlobal("beep", AudioClip::Create("beep", 1000, 1, 1000))); // one second
    // Reading the clip back must give the very same Lua value, not just an equal one, hence
    // rawequal. A volume of 2 is stored as 1.
    ASSERT_TRUE(lua.Run(R"(
        source.clip = beep
        assert(rawequal(source.clip, beep))
        source.volume = 2
        source.pitch = 1
        source.loop = false
        assert(source.volume == 1, "clamped")
        assert(not source.isPlaying)
        source:Play()
        assert(source.isPlaying and source.time == 0)
    )"));
    Frames(3, 0.1f); // started between frames, it moves from the next one
    // Three steps of 0.1 s do not sum to exactly 0.3 in floating point, so the time is compared
    // with a tolerance. The delayed start at the end counts as playing while it is still
    // scheduled.
    ASSERT_TRUE(lua.Run(R"(
        assert(math.abs(source.time - 0.3) < 1e-3, source.time)
        source:Pause()
        assert(not source.isPlaying)
        source:UnPause()
        source:PlayOneShot(beep, 0.5)
        source:Stop()
        assert(not source.isPlaying and source.time == 0)
        source:PlayDelayed(0.5)
        assert(source.isPlaying and source.isScheduled)
        AudioListener.volume = 0.25
        AudioListener.pause = true
    )"));
    // The script wrote to the listener through its class table; reading from C++ shows that the
    // values reached the engine and not just a Lua field.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_EQ(source->clip()->name, "beep");
}

TEST_F(MediaScriptTest, VideoPlayerEventsReachLuaHandlersOnTheFrameClock) {
    auto* player = SceneObject::Create("video")->AddComponent<VideoPlayer>();
    // Keeps the player from starting by itself, so the events logged below come from the explicit
    // Play.
    player->SetPlayOnAwake(false);
    auto* broken = SceneObject::Create("broken")->AddComponent<VideoPlayer>();
    ASSERT_TRUE(lua.state.SetGlobal("vp", player));
    ASSERT_TRUE(lua.state.SetGlobal("broken", broken));
    ASSERT_TRUE(lua.state.SetGlobal("path", media_test::FixturePath("interstitial_15s.mp4").string()));
    // Handlers are attached both with Add and with the + operator. The note handler adds a "?"
    // when the player it receives is not the same Lua value as vp, so the exact log comparison
    // also checks identity. One prepareCompleted handler raises an error on purpose.
    ASSERT_TRUE(lua.Run(R"(
        log = {}
        local function note(what) return function(p) log[#log + 1] = what .. (rawequal(p, vp) and "" or "?") end end
        vp.prepareCompleted:Add(note("prepared"))
        vp.started:Add(note("started"))
        vp.loopPointReached = vp.loopPointReached + note("end")
        vp.prepareCompleted:Add(function() error("a failing handler") end)
        broken.errorReceived:Add(function(p, message) failure = message end)
        vp.url = path
        vp.isLooping = false
        vp:Play()
        assert(#log == 0, "never inside the call")
        broken.url = "no-such-video.mp4"
        broken:Prepare()
    )"));
    Frames(1, 0.5f);
    // "started" still arrives after the failing prepareCompleted handler, so one handler's error
    // does not stop later events. The frame count is 15 s * 30 frames per second = 450.
    ASSERT_TRUE(lua.Run(R"(
        assert(table.concat(log, ",") == "prepared,started", table.concat(log, ","))
        assert(vp.isPrepared and vp.isPlaying and vp.length == 15 and vp.frameCount == 450)
        assert(type(failure) == "string" and failure ~= "", "the missing file reaches errorReceived")
    )"));
    // 15.5 s, enough to pass the end of the 15-second video, whose playback had not advanced
    // during the starting frame.
    Frames(31, 0.5f);
    ASSERT_TRUE(lua.Run(R"(
        assert(log[#log] == "end", table.concat(log, ","))
        assert(not vp.isPlaying)
        vp.time = 3
    )"));
    // A time set from script on the stopped player reads back at once, without another frame.
    EXPECT_DOUBLE_EQ(player->time(), 3.0);
}

TEST_F(MediaScriptTest, DestroyedPlayersRaiseNamingTheirClass) {
    auto* source = SceneObject::Create("speaker")->AddComponent<AudioSource>();
    auto* player = SceneObject::Create("video")->AddComponent<VideoPlayer>();
    ASSERT_TRUE(lua.state.SetGlobal("source", source));
    ASSERT_TRUE(lua.state.SetGlobal("player", player));
    // Keeps the event itself in a Lua global, to be used after its player is gone.
    ASSERT_TRUE(lua.Run("started = player.started"));
    // DestroyImmediate takes effect without a frame, while the Lua globals still refer to the
    // objects. Using them must raise an error that Lua can catch.
    Object::DestroyImmediate(source->gameObject());
    Object::DestroyImmediate(player->gameObject());
    EXPECT_TRUE(lua.RaisesOnceDestroyed("source", "AudioSource", "Play"));
    EXPECT_TRUE(lua.RaisesOnceDestroyed("player", "VideoPlayer", "isPlaying"));
    EXPECT_TRUE(lua.Run(R"(
        local ok, err = pcall(function() started:Add(print) end)
        assert(not ok and err:find("destroyed"), err)
    )"));
}

TEST_F(MediaScriptTest, EveryMediaClassAndEnumIsWalkable) {
    EXPECT_TRUE(lua.Walkable({"AudioSource", "AudioListener", "VideoPlayer", "VideoSource", "VideoRenderMode",
                              "VideoAudioOutputMode", "VideoTimeUpdateMode"}));
    // Volume 1 is the default, so this also relies on the 0.25 set by an earlier test not carrying
    // over.
    ASSERT_TRUE(lua.Run("assert(VideoRenderMode.APIOnly == 4 and AudioListener.volume == 1)"));
}

} // namespace
