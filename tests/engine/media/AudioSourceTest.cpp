/*
 * Drives an AudioSource through a Runtime that is stepped by hand and checks where playback stands
 * after a known amount of time. The fixture gives a test its own runtime, a speaker object and a
 * clip of 1000 samples lasting one second, so a default frame moves playback by 0.25 s at pitch 1.
 * Tests call the source, run Frames and read the state back; checks made straight after a call see
 * the state before the next Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        source = SceneObject::Create("speaker")->AddComponent<AudioSource>();
        // The clip is set after AddComponent. playOnAwake is on by default, and the one-shot test
        // counts on this clip not having started by itself.
        source->SetClip(clip);
    }
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) rt.Step(dt);
    }

    // Declared first, so it exists before the clip and the log capture and is destroyed after
    // them.
    Runtime rt;
    std::shared_ptr<AudioClip> clip = AudioClip::Create("beep", 1000, 1, 1000); // one second
    AudioSource* source = nullptr;
    test_support::LogCapture log;
};

TEST_F(AudioSourceTest, PlaysInRealTimeAndStopsAtTheClipsEnd) {
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Time::SetTimeScale(0.0f); // sound does not follow the game's time scale
    Frames(2);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    EXPECT_EQ(source->timeSamples(), 500);
    EXPECT_TRUE(source->isPlaying());
    // Brings playback to exactly 1.0 s, the clip's length. Reaching the end counts as finished and
    // puts the time back to 0.
    Frames(2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, LoopingWrapsAndPitchChangesTheRate) {
    source->SetLoop(true);
    source->SetPitch(2.0f);
    source->Play();
    Frames(3); // 0.75 s of real time at double speed
    EXPECT_TRUE(source->isPlaying());
    // 0.75 s at pitch 2 is 1.5 s of clip, which wraps once at the one-second end and leaves 0.5.
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
}

TEST_F(AudioSourceTest, DelayedAndScheduledStartsWaitTheirTime) {
    source->PlayDelayed(0.5f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->isScheduled());
    Frames(1);
    // Half of the delay has passed: the source already counts as playing, but its position has not
    // moved.
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    Frames(2); // the delay ended a quarter second ago
    EXPECT_FALSE(source->isScheduled());
    EXPECT_FLOAT_EQ(source->time(), 0.25f);

    source->Stop();
    // PlayScheduled takes a moment on the dspTime clock, not a delay. Of the 0.5 s that follow,
    // half is waiting and half is sound.
    source->PlayScheduled(AudioSettings::dspTime() + 0.25);
    Frames(2);
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
}

TEST_F(AudioSourceTest, PauseKeepsTheTimeAndStopRewinds) {
    source->Play();
    Frames(1);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    Frames(2);
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    source->UnPause();
    Frames(1);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, OneShotsPlayOnTopAndCountAsPlaying) {
    auto click = AudioClip::Create("click", 500, 1, 1000); // half a second
    source->SetVolume(0.5f);
    source->PlayOneShot(click, 0.5f);
    EXPECT_TRUE(source->isPlaying());
    // Play was not called, so the one-shot is the only voice. Its volume is the source's times the
    // scale given: 0.5 * 0.5 = 0.25.
    auto voices = AudioSystem::Current()->Voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_TRUE(voices[0].oneShot);
    EXPECT_FLOAT_EQ(voices[0].volume, 0.25f);
    Frames(1);
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_FALSE(source->isPlaying());

    source->PlayOneShot(click);
    source->Stop();
    EXPECT_EQ(source->oneShotCount(), 0);
}

TEST_F(AudioSourceTest, ListenerVolumeAndPauseApplyToEverySource) {
    AudioListener::SetVolume(3.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::SetVolume(0.5f);
    source->SetVolume(0.8f);
    // Listener volume times source volume: 0.5 * 0.8 = 0.4. Mute then forces the result to 0.
    EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0.4f);
    source->SetMute(true);
    EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0.0f);

    auto* other = SceneObject::Create("menu")->AddComponent<AudioSource>();
    other->SetClip(clip);
    other->SetIgnoreListenerPause(true);
    source->Play();
    other->Play();
    AudioListener::SetPause(true);
    Frames(1);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    EXPECT_FLOAT_EQ(other->time(), 0.25f);
    AudioListener::SetPause(false);
    Frames(1);
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
}

TEST_F(AudioSourceTest, DisabledSourcesDoNotPlayAndEnablingPlaysOnAwake) {
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    ASSERT_FALSE(log.Warnings().empty());
    EXPECT_EQ(log.Warnings().back(), "Can not play a disabled audio source");
    source->SetEnabled(true); // playOnAwake is on by default
    EXPECT_TRUE(source->isPlaying());
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

// Starts its target from inside a frame. The isPlaying check keeps the second frame from calling
// Play again, and target stays null until the test sets it.
struct Starter : Component {
    AudioSource* target = nullptr;
    void Update() override {
        if (target && !target->isPlaying()) target->Play();
    }
};

TEST_F(AudioSourceTest, StartedInsideAFrameMovesFromTheNextOne) {
    auto* starter = SceneObject::Create("starter")->AddComponent<Starter>();
    starter->target = source;
    Frames(1); // Start runs, then Update plays
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
}

TEST_F(AudioSourceTest, ClipAtPointCleansUpAfterItself) {
    AudioSource* shot = AudioSource::PlayClipAtPoint(clip, Vector3(1, 2, 3));
    ASSERT_NE(shot, nullptr);
    // The reference reports null once the object is destroyed, whereas the raw shot pointer must
    // not be used after the frames below.
    Ref<SceneObject> object(shot->gameObject());
    EXPECT_TRUE(shot->isPlaying());
    // 1.25 s, one frame more than the one-second clip needs.
    Frames(5);
    EXPECT_TRUE(object.IsNull());
}

} // namespace
