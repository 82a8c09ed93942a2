#pragma once
// The sound player on the app root object: one looping background-music source and a few reusable
// sound-effect sources, with three mute switches kept in the preferences store. Every operation is static and
// acts on the run's one player; without a player they do nothing (the mute switches still work on the
// preferences).
//
// Effects: a new effect reuses an idle source (not playing, not paused, started more than
// EFFECT_MIN_PLAY_TIME ago) or gets a new one; the first EFFECT_SOURCE_POOL_SIZE sources made are kept for
// reuse, the others are destroyed once idle by the clean-up that runs every second. A delayed effect counts as
// playing from the moment it is scheduled. Effect ids grow from 1025 and are never reused in a run.
#include <map>
#include <memory>
#include <string>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/lua/BindFwd.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class ZNSound2D : public engine::Component {
public:
    using OnMuteDelegate = engine::Event<bool /*isMute*/>;

    static constexpr int EFFECT_SOURCE_POOL_SIZE = 2;
    static constexpr float EFFECT_MIN_PLAY_TIME = 0.1f;
    static constexpr const char* PREF_MUTE = "isSound2DMute";
    static constexpr const char* PREF_MUTE_SOUND_EFFECT = "isSound2DMuteSoundEffect";
    static constexpr const char* PREF_MUTE_BACKGROUND = "isSound2DMuteBackground";
    static constexpr int FIRST_EFFECT_ID = 1025;

    struct PlayingEffectInfo {
        engine::Ref<engine::AudioSource> Source;
        float StartTime = 0.0f; // seconds since start-up, real time
        bool IsInPool = false;  // kept for reuse, never destroyed by the clean-up
        int KeyEffectId = 0;
        bool IsPause = false;

        static void Bind(engine::lua::ClassBuilder<PlayingEffectInfo>& c);
    };

    // ---- the run's static state ----
    static std::string& audioClipPathPrefix(); // "Audio/" at start
    static OnMuteDelegate& OnMuteCallback();
    static ZNSound2D* s_instance();
    static const std::string& s_lastPlayingBgMusicName();
    static const std::shared_ptr<engine::AudioClip>& s_ClipBuffer();

    // ---- background music ----
    // By name (prefix + name, through the package layer): the music already started by name is not restarted.
    static void PlayBackgroundMusic(const std::string& audioClip, float volume, float delay);
    static void PlayBackgroundMusic(std::shared_ptr<engine::AudioClip> clip, float volume, float delay);
    static void SetBackgroundMusicVolume(float volume);
    static void StopBackgroundMusic();
    static void PauseBackgroundMusic();
    static void ResumeBackgroundMusic();

    // ---- effects ----
    // The new effect's id, or -1 (no player, effects muted, clip missing).
    static int PlayEffect(const std::string& audioClip, bool loop, float volume, float delay);
    static int PlayEffect(std::shared_ptr<engine::AudioClip> clip, bool loop, float volume, float delay);
    // Once, on the music source (so it is silent while the music is muted).
    static void PlayEffectOneShot(const std::string& audioClip, float volume);
    static void PlayEffectOneShot(std::shared_ptr<engine::AudioClip> clip, float volume);
    static void StopAllEffect();
    static void StopEffect(int effectId);
    static bool IsPlaying(int effectId);
    static void PauseEffect(int effectId);
    static void ResumeEffect(int effectId);
    static std::shared_ptr<PlayingEffectInfo> FindEffect(int effectId);

    static void RemoveAudioListener();
    static void CreateAudioListener();

    // ---- mute switches ----
    // Everything silent: read from the preferences on every access.
    static bool Mute();
    static void SetMute(bool value);
    // No new effects: read once per run, then kept.
    static bool MuteSoundEffect();
    static void SetMuteSoundEffect(bool value);
    // The music source muted: read once per run, then kept.
    static bool MuteBackground();
    static void SetMuteBackground(bool value);

    // ---- the player ----
    int PlayNewEffect(std::shared_ptr<engine::AudioClip> clip, bool loop, float volume, float delay);
    engine::AudioSource* bgAudioSource() const { return m_bgAudioSource.Get(); }
    engine::AudioListener* audioListener() const { return m_audioListener.Get(); }
    const std::map<int, std::shared_ptr<PlayingEffectInfo>>& effects() const { return m_allEffectDict; }
    int lastEffectId() const { return m_lastEffectId; }

    void Awake() override;
    void Start() override;
    bool OnMessage(const std::string& method, const std::any& argument) override;

    static void Bind(engine::lua::ClassBuilder<ZNSound2D>& c);

private:
    static constexpr const char* CLEANUP_MESSAGE = "ClearUnusedEffects";

    static ZNSound2D* Player();
    static std::shared_ptr<engine::AudioClip> LoadClip(const std::string& name);
    void StopRecord(int effectId);
    void ClearUnusedEffects();

    engine::Ref<engine::AudioListener> m_audioListener;
    engine::Ref<engine::AudioSource> m_bgAudioSource;
    int m_lastEffectId = FIRST_EFFECT_ID - 1;
    std::map<int, std::shared_ptr<PlayingEffectInfo>> m_allEffectDict;
};
