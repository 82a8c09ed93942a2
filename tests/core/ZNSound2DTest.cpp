// The sound player: its effect pool, background music and mute switches, also across a restart.
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/bridge/ZNApplication.h"
#include "core/bridge/ZNSound2D.h"
#include "core/bridge/ZNUtils.h"
#include "core/services/ContentLoaderHooks.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferencesStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// One step of simulated time in seconds.
constexpr float FRAME = 1.0f / 60;

// Makes a mono clip at 48000 samples per second, so 0.05 seconds become 2400 samples.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
    return AudioClip::Create(name, static_cast<int>(seconds * 48000), 1, 48000);
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        PlayerPrefs::SetStore(nullptr);
        JavaHost::Install(std::make_shared<ScriptableJavaHost>());
        // The names carry the "Audio/" prefix that the player puts before a requested name, so the
        // tests ask for plain "click". That clip ends after about three frames, while the others
        // outlast the waits in these tests.
        Resources::Register("Audio/click", Clip("click", 0.05f));
        Resources::Register("Audio/long", Clip("long", 5.0f));
        Resources::Register("Audio/music", Clip("music", 30.0f));
        Resources::Register("Audio/other", Clip("other", 30.0f));
    }
    void TearDown() override {
        PlayerPrefs::SetStore(nullptr);
    }
    // Adds the player without an app root. The scene object owns the component, so the returned
    // pointer is not to be deleted.
    ZNSound2D* MakePlayer() { return SceneObject::Create("Player")->AddComponent<ZNSound2D>(); }
    // Advances simulated time in whole frames, without real waiting. Run(0.5f) makes about 30
    // steps, and the end can lie up to about a frame past the requested time.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += FRAME) rt.Step(FRAME);
    }
    // Gives null both for an id without a record and for a record whose source has been destroyed.
    AudioSource* SourceOf(int id) {
        auto record = ZNSound2D::FindEffect(id);
        return record ? record->Source.Get() : nullptr;
    }

    Runtime rt;
};

TEST_F(SoundTest, ThePlayerSetsUpMusicAndListenerOnce) {
    ZNSound2D* player = MakePlayer();
    ASSERT_NE(player->bgAudioSource(), nullptr);
    // The music source loops but must not start by itself, as it has no clip to play until music
    // is requested.
    EXPECT_TRUE(player->bgAudioSource()->loop());
    EXPECT_FALSE(player->bgAudioSource()->playOnAwake());
    EXPECT_FALSE(player->bgAudioSource()->isPlaying());
    EXPECT_NE(player->audioListener(), nullptr);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    // A second player stays idle.
    ZNSound2D* idle = MakePlayer();
    EXPECT_EQ(ZNSound2D::s_instance(), player);
    // The idle player makes no source of its own. Code that holds a player other than s_instance()
    // must therefore expect a null music source.
    EXPECT_EQ(idle->bgAudioSource(), nullptr);
    EXPECT_EQ(idle->gameObject()->GetComponent<AudioSource>(), nullptr);
}

TEST_F(SoundTest, TwoPoolSourcesStayAndTheRestIsCleanedOnceIdle) {
    ZNSound2D* player = MakePlayer();
    rt.Step(FRAME);
    std::vector<int> ids;
    // The arguments are name, loop, volume and delay in seconds. Ids count up from 1025, and the
    // first two sources made become the pool.
    for (int i = 0; i < 3; ++i) ids.push_back(ZNSound2D::PlayEffect("click", false, 1.0f, 0.0f));
    EXPECT_EQ(ids, (std::vector<int>{1025, 1026, 1027}));
    EXPECT_TRUE(ZNSound2D::FindEffect(1025)->IsInPool);
    EXPECT_TRUE(ZNSound2D::FindEffect(1026)->IsInPool);
    EXPECT_FALSE(ZNSound2D::FindEffect(1027)->IsInPool);
    for (int id : ids) EXPECT_TRUE(ZNSound2D::IsPlaying(id));
    // Taken now because the record will be gone later, and only this reference can then show that
    // the source itself was destroyed.
    Ref<AudioSource> third(SourceOf(1027));

    Run(0.5f); // all have finished, the first clean-up has not run yet
    for (int id : ids) EXPECT_FALSE(ZNSound2D::IsPlaying(id));
    EXPECT_EQ(player->effects().size(), 3u);
    // Brings the total to about 1.1 seconds, past the first clean-up. It ran with three records
    // and removed the finished one outside the pool.
    Run(0.6f);
    EXPECT_EQ(player->effects().size(), 2u);
    EXPECT_EQ(ZNSound2D::FindEffect(1027), nullptr);
    EXPECT_NE(ZNSound2D::FindEffect(1025), nullptr);
    EXPECT_TRUE(third.IsNull());
    // Two records are too few for a clean-up: the pool is kept.
    Run(1.1f);
    EXPECT_EQ(player->effects().size(), 2u);
}

TEST_F(SoundTest, AnIdleSourceIsReusedUnderANewIdButNotWithinTheMinimumPlayTime) {
    MakePlayer();
    rt.Step(FRAME);
    int a = ZNSound2D::PlayEffect("click", false, 1.0f, 0.0f);
    AudioSource* sourceA = SourceOf(a);
    Run(0.07f); // the clip (0.05 s) is over, but it started less than 0.1 s ago
    ASSERT_FALSE(ZNSound2D::IsPlaying(a));
    int b = ZNSound2D::PlayEffect("click", false, 1.0f, 0.0f);
    // The source of the first effect is idle but too fresh to reuse, so the second effect gets
    // another one.
    EXPECT_NE(SourceOf(b), sourceA);
    // The first effect now started about 0.17 seconds ago, which is past the minimum, so its
    // source may be taken again.
    Run(0.1f);
    int c = ZNSound2D::PlayEffect("long", true, 0.5f, 0.0f);
    EXPECT_EQ(SourceOf(c), sourceA);
    // Reuse moves the source to a new id and drops the old one. A caller that kept the old id can
    // therefore not stop or pause the newer sound by mistake.
    EXPECT_EQ(ZNSound2D::FindEffect(a), nullptr);
    EXPECT_EQ(c, b + 1);
    // Loop, volume and clip must all be set anew on reuse, or the settings of the previous effect
    // would carry over.
    EXPECT_TRUE(sourceA->loop());
    EXPECT_EQ(sourceA->volume(), 0.5f);
    EXPECT_EQ(sourceA->clip()->name, "long");
}

TEST_F(SoundTest, ADelayedEffectCountsAsPlayingFromTheMomentItIsScheduled) {
    ZNSound2D* player = MakePlayer();
    rt.Step(FRAME);
    int a = ZNSound2D::PlayEffect("click", false, 1.0f, 0.0f);
    ZNSound2D::PlayEffect("click", false, 1.0f, 0.0f);
    // The third source lies outside the pool, so the clean-up would destroy it if a waiting effect
    // counted as idle.
    int late = ZNSound2D::PlayEffect("click", false, 1.0f, 2.0f);
    AudioSource* sourceA = SourceOf(a);
    AudioSource* lateSource = SourceOf(late);
    // Nothing can be heard yet, but the two-second wait already counts as playing.
    EXPECT_TRUE(ZNSound2D::IsPlaying(late));
    Run(1.2f); // the clean-up ran with three records; the waiting one is neither reused nor destroyed
    EXPECT_EQ(player->effects().size(), 3u);
    int next = ZNSound2D::PlayEffect("click", false, 1.0f, 0.0f);
    EXPECT_NE(SourceOf(next), lateSource);
    // The new effect takes the finished first source and leaves the waiting one alone.
    EXPECT_EQ(SourceOf(next), sourceA);
    EXPECT_EQ(SourceOf(late), lateSource);
    EXPECT_TRUE(lateSource->isScheduled());
    // The total is now about 2.1 seconds, past the delay of 2, so the effect has left its
    // scheduled state.
    Run(0.9f);
    EXPECT_FALSE(lateSource->isScheduled());
}

TEST_F(SoundTest, PausedEffectsAreKeptAndResumeWhereTheyStopped) {
    ZNSound2D* player = MakePlayer();
    rt.Step(FRAME);
    int a = ZNSound2D::PlayEffect("long", false, 1.0f, 0.0f);
    // These two bring the count to three records, enough for the clean-up to run during the wait
    // below.
    ZNSound2D::PlayEffect("click", false, 1.0f, 0.0f);
    ZNSound2D::PlayEffect("click", false, 1.0f, 0.0f);
    Run(0.5f);
    ZNSound2D::PauseEffect(a);
    EXPECT_TRUE(ZNSound2D::FindEffect(a)->IsPause);
    // Remembered to compare with the position after resuming; the clip is then about half a second
    // into its five.
    const float at = SourceOf(a)->time();
    Run(1.2f);
    EXPECT_NE(ZNSound2D::FindEffect(a), nullptr);
    int b = ZNSound2D::PlayEffect("click", false, 1.0f, 0.0f);
    // A paused source is silent but not free. Taking it for the new effect would lose the stopped
    // sound and its position.
    EXPECT_NE(SourceOf(b), SourceOf(a));
    ZNSound2D::ResumeEffect(a);
    EXPECT_FALSE(ZNSound2D::FindEffect(a)->IsPause);
    EXPECT_TRUE(ZNSound2D::IsPlaying(a));
    // Compared before another step runs, so the position must match exactly and not just closely.
    EXPECT_EQ(SourceOf(a)->time(), at);
    (void)player;
}

TEST_F(SoundTest, StoppingKeepsThePoolIdleAndDropsTheRest) {
    ZNSound2D* player = MakePlayer();
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(ZNSound2D::PlayEffect("long", true, 1.0f, 0.0f));
    // Pauses a pool effect first, to show later that stopping also clears the pause flag.
    ZNSound2D::PauseEffect(ids[0]);
    ZNSound2D::StopEffect(ids[3]);
    // The fourth effect is outside the pool, so its record goes at once, without waiting for a
    // step or a clean-up.
    EXPECT_EQ(ZNSound2D::FindEffect(ids[3]), nullptr);
    ZNSound2D::StopAllEffect();
    // The third record is dropped as well. The two pool records stay under their ids, but stopped,
    // unpaused and without a clip.
    EXPECT_EQ(player->effects().size(), 2u);
    for (int id : {ids[0], ids[1]}) {
        auto record = ZNSound2D::FindEffect(id);
        ASSERT_NE(record, nullptr);
        EXPECT_FALSE(record->IsPause);
        EXPECT_FALSE(record->Source->isPlaying());
        EXPECT_EQ(record->Source->clip(), nullptr);
    }
    // Unknown ids are ignored. That includes -1, the value PlayEffect returns on failure, so a
    // caller may pass its result on without a check.
    ZNSound2D::StopEffect(-1);
    EXPECT_FALSE(ZNSound2D::IsPlaying(4242));
    EXPECT_EQ(ZNSound2D::FindEffect(4242), nullptr);
    ZNSound2D::PauseEffect(4242);
    ZNSound2D::ResumeEffect(4242);
}

TEST_F(SoundTest, MutedEffectsStartNothingButPlayingOnesGoOn) {
    ZNSound2D* player = MakePlayer();
    int playing = ZNSound2D::PlayEffect("long", false, 1.0f, 0.0f);
    ZNSound2D::SetMuteSoundEffect(true);
    // A refused effect gets -1 and leaves no record, so the count at the end is still 1.
    EXPECT_EQ(ZNSound2D::PlayEffect("click", false, 1.0f, 0.0f), -1);
    ZNSound2D::PlayEffectOneShot("click", 1.0f);
    EXPECT_EQ(player->bgAudioSource()->oneShotCount(), 0);
    // The switch is checked when an effect starts, so a sound that is already running goes on to
    // its end.
    EXPECT_TRUE(ZNSound2D::IsPlaying(playing));
    EXPECT_EQ(player->effects().size(), 1u);
}

TEST_F(SoundTest, TheOneShotPlaysOnTheMusicSourceSoItFollowsTheMusicMute) {
    ZNSound2D* player = MakePlayer();
    ZNSound2D::PlayEffectOneShot("click", 0.5f);
    // A one-shot gets no id and no record. It can be counted only on the music source that plays
    // it.
    EXPECT_EQ(player->bgAudioSource()->oneShotCount(), 1);
    EXPECT_EQ(ZNSound2D::s_ClipBuffer()->name, "click");
    ZNSound2D::SetMuteBackground(true);
    EXPECT_TRUE(player->bgAudioSource()->mute());
    // Muting brings the effective volume to 0 through a flag of its own.
    EXPECT_EQ(player->bgAudioSource()->EffectiveVolume(), 0.0f);
    ZNSound2D::SetMuteBackground(false);
    EXPECT_FALSE(player->bgAudioSource()->mute());
}

TEST_F(SoundTest, MusicStartedByNameIsNotRestartedUntilStopped) {
    ZNSound2D* player = MakePlayer();
    AudioSource* music = player->bgAudioSource();
    ZNSound2D::PlayBackgroundMusic("music", 0.8f, 0.0f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->volume(), 0.8f);
    EXPECT_EQ(ZNSound2D::s_lastPlayingBgMusicName(), "music");
    Run(0.5f);
    ZNSound2D::PauseBackgroundMusic();
    // The name is still remembered while the music is paused, so this call is ignored as a whole:
    // the music stays paused and the volume stays at 0.8, not 1.0.
    ZNSound2D::PlayBackgroundMusic("music", 1.0f, 0.0f);
    EXPECT_TRUE(music->isPaused());
    EXPECT_EQ(music->volume(), 0.8f);
    ZNSound2D::ResumeBackgroundMusic();
    EXPECT_TRUE(music->isPlaying());
    // The music ran for about half a second before the pause, so a position above 0.3 shows that
    // it went on and did not begin again.
    EXPECT_GT(music->time(), 0.3f);
    // Stopping clears the remembered name. Without that, the same music could not be started again
    // by name below.
    ZNSound2D::StopBackgroundMusic();
    EXPECT_EQ(ZNSound2D::s_lastPlayingBgMusicName(), "");
    ZNSound2D::PlayBackgroundMusic("music", 1.0f, 1.0f);
    EXPECT_TRUE(music->isScheduled());
    // A different name replaces the current music even while that is still waiting for its delay.
    ZNSound2D::PlayBackgroundMusic("other", 1.0f, 0.0f);
    EXPECT_EQ(music->clip()->name, "other");

    // A clip given directly leaves the remembered name alone and is muted with the music.
    ZNSound2D::SetMuteBackground(true);
    // The mute flag is set before the clip is given, so starting a clip directly must not unmute
    // the source.
    ZNSound2D::PlayBackgroundMusic(Resources::Load<AudioClip>("Audio/music"), 1.0f, 0.0f);
    EXPECT_EQ(ZNSound2D::s_lastPlayingBgMusicName(), "other");
    EXPECT_TRUE(music->mute());
}

TEST_F(SoundTest, MissingClipsAreLoggedAndAnsweredMinusOne) {
    MakePlayer();
    // Created after the player, so it holds only the messages of the calls below.
    test_support::LogCapture log;
    ZNSound2D::PlayBackgroundMusic("nope", 1.0f, 0.0f);
    EXPECT_TRUE(log.HasLine(LogType::Log, "PlayBackgroundMusic Audio/nope"));
    EXPECT_TRUE(log.HasLine(LogType::Log, "ZNSound2D: not found audio clip nope"));
    // A failed start must not leave its name behind, or a later try with the same name would count
    // as already playing.
    EXPECT_EQ(ZNSound2D::s_lastPlayingBgMusicName(), "");
    EXPECT_EQ(ZNSound2D::PlayEffect("gone", false, 1.0f, 0.0f), -1);
    // A missing effect is logged as a warning, while missing music is logged at the plain level.
    EXPECT_TRUE(log.HasLine(LogType::Warning, "ZNSound2D: not found audio clip gone"));
    // The overload that takes a clip answers a null pointer with -1 too.
    EXPECT_EQ(ZNSound2D::PlayEffect(std::shared_ptr<AudioClip>(), false, 1.0f, 0.0f), -1);
}

TEST_F(SoundTest, ClipsComeThroughTheInstalledContentLoaderWithThePrefix) {
    MakePlayer();
    std::vector<std::string> asked;
    // While set, the hook gets the full path and the kind of asset wanted. "Sounds/click" is not a
    // registered resource, so the clip can come only from here.
    ContentLoaderHooks::load = [&](const std::string& path, const std::string& kind) -> std::shared_ptr<Object> {
        asked.push_back(kind + ":" + path);
        return Clip("packaged", 1.0f);
    };
    ZNSound2D::audioClipPathPrefix() = "Sounds/";
    int id = ZNSound2D::PlayEffect("click", false, 1.0f, 0.0f);
    // Cleared before the checks, since a failing ASSERT leaves the test at once and the static
    // hook would keep a reference to the local list.
    ContentLoaderHooks::load = nullptr;
    EXPECT_EQ(asked, (std::vector<std::string>{"AudioClip:Sounds/click"}));
    ASSERT_NE(SourceOf(id), nullptr);
    EXPECT_EQ(SourceOf(id)->clip()->name, "packaged");
}

TEST_F(SoundTest, MuteSilencesEverythingAndOutlastsTheHostsResume) {
    MakePlayer();
    std::vector<bool> seen;
    ZNSound2D::OnMuteCallback().Add([&](bool m) { seen.push_back(m); });
    ZNSound2D::SetMute(true);
    EXPECT_TRUE(ZNSound2D::Mute());
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    // SetMute saves by itself, so nothing is left unsaved afterwards.
    EXPECT_FALSE(PlayerPrefs::Store()->HasUnsavedChanges());
    // Both callbacks arrive while the player is muted, and the volume must stay at 0 through them.
    ZNUtils::Native_Callback("0#$#crosspromote#$#120");
    ZNUtils::Native_Callback("0#$##$#95");
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    ZNSound2D::SetMute(false);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    // The callback runs once per SetMute; the two host callbacks in between add no entry.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // Mute is read from the store on every access.
    PlayerPrefs::SetInt(ZNSound2D::PREF_MUTE, 1);
    EXPECT_TRUE(ZNSound2D::Mute());
}

// The play, stop and listener calls do nothing when there is no player, and PlayEffect answers -1.
// The mute switches are kept in the preferences, not in the player, so they can be set before one
// exists.
TEST_F(SoundTest, WithoutAPlayerOnlyTheSwitchesWork) {
    EXPECT_EQ(ZNSound2D::PlayEffect("click", false, 1.0f, 0.0f), -1);
    ZNSound2D::PlayBackgroundMusic("music", 1.0f, 0.0f);
    EXPECT_EQ(ZNSound2D::s_lastPlayingBgMusicName(), "");
    ZNSound2D::PlayEffectOneShot("click", 1.0f);
    ZNSound2D::StopAllEffect();
    ZNSound2D::CreateAudioListener();
    ZNSound2D::RemoveAudioListener();
    EXPECT_FALSE(ZNSound2D::IsPlaying(1025));
    ZNSound2D::SetMuteBackground(true);
    ZNSound2D::SetMuteSoundEffect(true);
    EXPECT_EQ(PlayerPrefs::GetInt(ZNSound2D::PREF_MUTE_BACKGROUND), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(ZNSound2D::PREF_MUTE_SOUND_EFFECT), 1);
}

TEST_F(SoundTest, TheListenerCanBeRemovedAndMadeAgain) {
    ZNSound2D* player = MakePlayer();
    Ref<AudioListener> first(player->audioListener());
    ZNSound2D::RemoveAudioListener();
    // The player forgets its listener at once, while the component itself is gone only after the
    // step below.
    EXPECT_EQ(player->audioListener(), nullptr);
    ZNSound2D::CreateAudioListener();
    // A second call finds the listener already there and adds nothing, so exactly one is counted
    // at the end.
    ZNSound2D::CreateAudioListener();
    rt.Step(FRAME);
    EXPECT_TRUE(first.IsNull());
    EXPECT_EQ(player->gameObject()->GetComponents<AudioListener>().size(), 1u);
}

// ---------------------------------------------------------------- across a restart

struct TempDir : test_support::TempFolder {
    // The base is constructed before the member, so Path() can already be used to fill it.
    TempDir() : test_support::TempFolder("znsound"), path(Path()) {}
    fs::path path;
};

TEST(SoundRestartTest, TheMuteSwitchesSurviveARestart) {
    Log::SetConsoleEcho(false);
    TempDir folder;
    // Each call is one life of the app: a new store on the same file, a new Runtime and a new
    // root. Only the file carries anything over from one call to the next.
    auto run = [&](const std::function<void(ZNSound2D*)>& body) {
        auto store = std::make_shared<PreferencesStore>();
        // ASSERT returns from this lambda only, which must therefore return void. The test itself
        // goes on to the next run.
        ASSERT_TRUE(store->Open(folder.path / "prefs.db"));
        // Set before the root is created, because the player applies the saved switches while it
        // is being set up.
        PlayerPrefs::SetStore(store);
        {
            // The inner block destroys the Runtime and its objects first, while the store is still
            // attached and open.
            RuntimeOptions options;
            options.app.persistentDataPath = folder.path;
            Runtime rt(options);
            JavaHost::Install(std::make_shared<ScriptableJavaHost>());
            Resources::Register("Audio/click", Clip("click", 0.05f));
            SceneObject::Create("Launch")->AddComponent<ZNApplication>();
            rt.Step(FRAME);
            body(ZNSound2D::s_instance());
        }
        PlayerPrefs::SetStore(nullptr);
        store->Close(); // no save here: what survives was saved by the switches themselves
    };
    // The first run starts on a new file, so the switches read as off, and then turns all three
    // on.
    run([](ZNSound2D*) {
        EXPECT_FALSE(ZNSound2D::Mute());
        EXPECT_FALSE(ZNSound2D::MuteSoundEffect());
        ZNSound2D::SetMute(true);
        ZNSound2D::SetMuteSoundEffect(true);
        ZNSound2D::SetMuteBackground(true);
    });
    run([](ZNSound2D* player) {
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(ZNSound2D::Mute());
        EXPECT_EQ(AudioListener::volume(), 0.0f);
        // The new player has already applied the saved switch to its music source, before any call
        // from the test.
        EXPECT_TRUE(player->bgAudioSource()->mute());
        EXPECT_EQ(ZNSound2D::PlayEffect("click", false, 1.0f, 0.0f), -1);
        // Turns off two of the three switches, so the third run can tell a saved "off" from a
        // saved "on".
        ZNSound2D::SetMuteSoundEffect(false);
        ZNSound2D::SetMute(false);
    });
    run([](ZNSound2D* player) {
        EXPECT_EQ(AudioListener::volume(), 1.0f);
        EXPECT_TRUE(player->bgAudioSource()->mute());
        // With effects no longer muted this one starts, and it gets the first id: the effect
        // refused in the second run used up none.
        EXPECT_EQ(ZNSound2D::PlayEffect("click", false, 1.0f, 0.0f), ZNSound2D::FIRST_EFFECT_ID);
    });
}

// ---------------------------------------------------------------- scripts

TEST_F(SoundTest, ScriptsDriveThePlayerThroughItsStatics) {
    MakePlayer();
    LuaState lua;
    lua::ClassList classes;
    // FindEffect hands a record to the script, so the record's class must be registered too before
    // its fields can be read there.
    classes.Add<ZNSound2D>("ZNSound2D").Add<ZNSound2D::PlayingEffectInfo>("");
    ASSERT_TRUE(classes.RegisterInto(lua));
    // The switches look like plain fields in Lua, but assigning Mute runs the C++ setter, so the
    // callback collects "true,false". The last part of the result is MuteSoundEffect, which stays
    // on because only Mute is switched back.
    auto result = lua.DoString(R"(
        local muted = {}
        ZNSound2D.OnMuteCallback:Add(function(m) muted[#muted + 1] = tostring(m) end)
        assert(ZNSound2D.audioClipPathPrefix == "Audio/")
        local id = ZNSound2D.PlayEffect("click", false, 1, 0)
        assert(id == 1025 and ZNSound2D.IsPlaying(id))
        local info = ZNSound2D.FindEffect(id)
        assert(info.KeyEffectId == id and info.IsInPool and not info.IsPause)
        assert(ZNSound2D.FindEffect(7) == nil)
        ZNSound2D.MuteSoundEffect = true
        assert(ZNSound2D.PlayEffect("click", false, 1, 0) == -1)
        ZNSound2D.Mute = true
        ZNSound2D.Mute = false
        ZNSound2D.audioClipPathPrefix = "Other/"
        return table.concat(muted, ",") .. ";" .. tostring(ZNSound2D.MuteSoundEffect)
    )");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.Get<std::string>(), "true,false;true");
    // The prefix set by the script is the same static that C++ callers use.
    EXPECT_EQ(ZNSound2D::audioClipPathPrefix(), "Other/");
}

} // namespace
