/*
 * Plays music on one looping source and effects on numbered sources, through static calls that
 * look up the current player. Awake claims the player slot and builds the listener and music
 * source; Start then schedules the repeating clean-up. PlayEffect leads to PlayNewEffect, which
 * files a record under a fresh id, and that id is what callers use to pause, resume or stop the
 * effect. The slot, the last music name and the cached mute switches are shared state, while the
 * effect records belong to the player.
 */
#include "core/bridge/ZNSound2D.h"

#include <vector>

#include "core/bridge/BridgeState.h"
#include "core/services/ContentLoaderHooks.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/PlayerPrefs.h"

namespace {

using engine::PlayerPrefs;

struct ZNSound2DState {
    std::string audioClipPathPrefix = "Audio/";
    ZNSound2D::OnMuteDelegate OnMuteCallback;
    engine::Ref<ZNSound2D> s_instance;
    // Written only when music is started by name and cleared by StopBackgroundMusic; starting
    // music from a clip leaves it alone.
    std::string s_lastPlayingBgMusicName;
    // Keeps the latest one-shot clip referenced after the call returns. The next one-shot by name
    // replaces it, with null if that load fails.
    std::shared_ptr<engine::AudioClip> s_ClipBuffer;
    // Each "Getted" flag tells whether the bool after it has been filled from the preferences or
    // by its setter. Until then the bool is only a default.
    bool muteSoundEffectGetted = false;
    bool muteSoundEffect = false;
    bool muteBackgroundGetted = false;
    bool muteBackground = false;
};

ZNSound2DState& SoundState() { return BridgeState<ZNSound2DState>::Get(); }

// Start times and ages of effects both come from this clock, so they can be subtracted directly.
float Now() { return engine::Time::realtimeSinceStartup(); }

// A paused source goes on where it stopped; a stopped one starts over.
void PlayAgain(engine::AudioSource* source) {
    if (source->isPaused())
        source->UnPause();
    else
        source->Play();
}

void StartAfter(engine::AudioSource* source, float delay) {
    // A zero or negative delay starts the source at once.
    if (delay > 0.0f)
        source->PlayDelayed(delay);
    else
        source->Play();
}

} // namespace

// ---- the run's static state ----

std::string& ZNSound2D::audioClipPathPrefix() { return SoundState().audioClipPathPrefix; }
ZNSound2D::OnMuteDelegate& ZNSound2D::OnMuteCallback() { return SoundState().OnMuteCallback; }
ZNSound2D* ZNSound2D::s_instance() { return SoundState().s_instance.Get(); }
const std::string& ZNSound2D::s_lastPlayingBgMusicName() { return SoundState().s_lastPlayingBgMusicName; }
const std::shared_ptr<engine::AudioClip>& ZNSound2D::s_ClipBuffer() { return SoundState().s_ClipBuffer; }

ZNSound2D* ZNSound2D::Player() { return SoundState().s_instance.Get(); }

std::shared_ptr<engine::AudioClip> ZNSound2D::LoadClip(const std::string& name) {
    // No separator is inserted: "Audio/" and "click" give "Audio/click", so a replacement prefix
    // needs its own trailing slash.
    return ContentLoaderHooks::Load<engine::AudioClip>(audioClipPathPrefix() + name);
}

// ---- background music ----

void ZNSound2D::PlayBackgroundMusic(const std::string& audioClip, float volume, float delay) {
    ZNSound2DState& s = SoundState();
    // Asking for the current name again returns before volume and delay are looked at, so new
    // values for them have no effect. This holds while the music is paused too;
    // ResumeBackgroundMusic continues it.
    if (!Player() || audioClip == s.s_lastPlayingBgMusicName) return;
    std::shared_ptr<engine::AudioClip> clip = LoadClip(audioClip);
    engine::Log::Info("PlayBackgroundMusic " + s.audioClipPathPrefix + audioClip);
    // A failed load leaves both the current music and the remembered name as they were, so the
    // same name can be tried again later.
    if (!clip) {
        engine::Log::Info("ZNSound2D: not found audio clip " + audioClip);
        return;
    }
    s.s_lastPlayingBgMusicName = audioClip;
    PlayBackgroundMusic(std::move(clip), volume, delay);
}

void ZNSound2D::PlayBackgroundMusic(std::shared_ptr<engine::AudioClip> clip, float volume, float delay) {
    ZNSound2D* player = Player();
    engine::AudioSource* source = player ? player->bgAudioSource() : nullptr;
    if (!source) return;
    source->SetClip(std::move(clip));
    source->SetVolume(volume);
    StartAfter(source, delay);
    // This only switches the mute on. Switching it off is left to SetMuteBackground, which updates
    // the source directly.
    if (MuteBackground()) source->SetMute(true);
}

void ZNSound2D::SetBackgroundMusicVolume(float volume) {
    if (ZNSound2D* p = Player(); p && p->bgAudioSource()) p->bgAudioSource()->SetVolume(volume);
}

void ZNSound2D::StopBackgroundMusic() {
    ZNSound2D* p = Player();
    if (!p) return;
    // Without this the early return in PlayBackgroundMusic would refuse to start the same music
    // again after a stop.
    SoundState().s_lastPlayingBgMusicName.clear();
    if (p->bgAudioSource()) p->bgAudioSource()->Stop();
}

void ZNSound2D::PauseBackgroundMusic() {
    if (ZNSound2D* p = Player(); p && p->bgAudioSource()) p->bgAudioSource()->Pause();
}

void ZNSound2D::ResumeBackgroundMusic() {
    if (ZNSound2D* p = Player(); p && p->bgAudioSource()) PlayAgain(p->bgAudioSource());
}

// ---- effects ----

int ZNSound2D::PlayEffect(const std::string& audioClip, bool loop, float volume, float delay) {
    if (!Player()) return -1;
    std::shared_ptr<engine::AudioClip> clip = LoadClip(audioClip);
    // The mute switch is tested later, in the clip overload, so a missing name is logged even
    // while effects are muted.
    if (!clip) {
        engine::Log::Warning("ZNSound2D: not found audio clip " + audioClip);
        return -1;
    }
    return PlayEffect(std::move(clip), loop, volume, delay);
}

int ZNSound2D::PlayEffect(std::shared_ptr<engine::AudioClip> clip, bool loop, float volume, float delay) {
    ZNSound2D* player = Player();
    if (!player || MuteSoundEffect()) return -1;
    if (!clip) {
        engine::Log::Warning("ZNSound2D: PlayEffect was given no audio clip");
        return -1;
    }
    return player->PlayNewEffect(std::move(clip), loop, volume, delay);
}

void ZNSound2D::PlayEffectOneShot(const std::string& audioClip, float volume) {
    // Tested before loading, so a muted one-shot loads nothing and leaves the clip buffer
    // unchanged.
    if (!Player() || MuteSoundEffect()) return;
    ZNSound2DState& s = SoundState();
    s.s_ClipBuffer = LoadClip(audioClip);
    if (!s.s_ClipBuffer) {
        engine::Log::Warning("ZNSound2D: not found audio clip " + audioClip);
        return;
    }
    PlayEffectOneShot(s.s_ClipBuffer, volume);
}

void ZNSound2D::PlayEffectOneShot(std::shared_ptr<engine::AudioClip> clip, float volume) {
    ZNSound2D* player = Player();
    if (!player || MuteSoundEffect() || !clip || !player->bgAudioSource()) return;
    // No record or id is made, so a one-shot cannot be paused or stopped through the effect calls.
    player->bgAudioSource()->PlayOneShot(std::move(clip), volume);
}

void ZNSound2D::StopAllEffect() {
    ZNSound2D* p = Player();
    if (!p) return;
    // The ids are copied first because StopRecord may erase the entry it is given, which would
    // break a loop running over the map itself.
    std::vector<int> ids;
    for (const auto& [id, record] : p->m_allEffectDict) ids.push_back(id);
    for (int id : ids) p->StopRecord(id);
}

void ZNSound2D::StopEffect(int effectId) {
    ZNSound2D* p = Player();
    // Covers the -1 of a failed PlayEffect, so a caller may pass that result on without checking
    // it.
    if (!p || effectId < 0) return;
    p->StopRecord(effectId);
}

bool ZNSound2D::IsPlaying(int effectId) {
    std::shared_ptr<PlayingEffectInfo> record = FindEffect(effectId);
    return record && record->Source && record->Source->isPlaying();
}

void ZNSound2D::PauseEffect(int effectId) {
    std::shared_ptr<PlayingEffectInfo> record = FindEffect(effectId);
    if (!record || !record->Source) return;
    record->Source->Pause();
    // A paused source does not count as playing. This flag is what keeps PlayNewEffect and the
    // clean-up from treating it as idle and taking it.
    record->IsPause = true;
}

void ZNSound2D::ResumeEffect(int effectId) {
    std::shared_ptr<PlayingEffectInfo> record = FindEffect(effectId);
    if (!record || !record->Source) return;
    PlayAgain(record->Source.Get());
    // From here on the source may be reused or cleaned up once it has finished.
    record->IsPause = false;
}

// An id stops resolving once its source goes to a newer effect or its record is erased. A caller
// that keeps the returned pointer may later see KeyEffectId change, because reuse rewrites the
// same record.
std::shared_ptr<ZNSound2D::PlayingEffectInfo> ZNSound2D::FindEffect(int effectId) {
    ZNSound2D* p = Player();
    if (!p) return nullptr;
    auto it = p->m_allEffectDict.find(effectId);
    return it == p->m_allEffectDict.end() ? nullptr : it->second;
}

void ZNSound2D::RemoveAudioListener() {
    ZNSound2D* p = Player();
    if (!p) return;
    if (engine::AudioListener* listener = p->m_audioListener.Get()) engine::Object::Destroy(listener);
    // Emptying the reference at once lets CreateAudioListener add a new listener straight
    // afterwards.
    p->m_audioListener.Reset();
}

void ZNSound2D::CreateAudioListener() {
    ZNSound2D* p = Player();
    // A listener already held makes this a no-op, so repeated calls do not stack listeners.
    if (!p || p->m_audioListener) return;
    p->m_audioListener = p->gameObject()->AddComponent<engine::AudioListener>();
}

// ---- mute switches ----

bool ZNSound2D::Mute() { return PlayerPrefs::GetInt(PREF_MUTE, 0) == 1; }

void ZNSound2D::SetMute(bool value) {
    PlayerPrefs::SetInt(PREF_MUTE, value ? 1 : 0);
    PlayerPrefs::Save();
    // Works on the listener's overall volume and leaves the mute flags of the single sources
    // untouched, so the separate music mute survives switching this on and off.
    engine::AudioListener::SetVolume(value ? 0.0f : 1.0f);
    // Raised last, so a handler that reads Mute() sees the new value. It is raised on each call,
    // even when the value has not changed.
    OnMuteCallback().Invoke(value);
}

bool ZNSound2D::MuteSoundEffect() {
    ZNSound2DState& s = SoundState();
    // A missing key reads as not muted, and so does any stored number other than 1. After the
    // first read, changes made to the store without the setter go unnoticed.
    if (!s.muteSoundEffectGetted) {
        s.muteSoundEffect = PlayerPrefs::GetInt(PREF_MUTE_SOUND_EFFECT, 0) == 1;
        s.muteSoundEffectGetted = true;
    }
    return s.muteSoundEffect;
}

// Effects already sounding carry on; the switch is only consulted when a new one is asked for.
void ZNSound2D::SetMuteSoundEffect(bool value) {
    ZNSound2DState& s = SoundState();
    s.muteSoundEffect = value;
    // Marks the cache as filled, so a later read does not go back to the store.
    s.muteSoundEffectGetted = true;
    PlayerPrefs::SetInt(PREF_MUTE_SOUND_EFFECT, value ? 1 : 0);
    PlayerPrefs::Save();
}

bool ZNSound2D::MuteBackground() {
    ZNSound2DState& s = SoundState();
    if (!s.muteBackgroundGetted) {
        s.muteBackground = PlayerPrefs::GetInt(PREF_MUTE_BACKGROUND, 0) == 1;
        s.muteBackgroundGetted = true;
    }
    return s.muteBackground;
}

void ZNSound2D::SetMuteBackground(bool value) {
    ZNSound2DState& s = SoundState();
    s.muteBackground = value;
    s.muteBackgroundGetted = true;
    PlayerPrefs::SetInt(PREF_MUTE_BACKGROUND, value ? 1 : 0);
    PlayerPrefs::Save();
    // Takes effect on the live source at once. Without a player only the cache and the store
    // change, and Awake applies the value when it builds the music source.
    if (ZNSound2D* p = Player(); p && p->bgAudioSource()) p->bgAudioSource()->SetMute(value);
}

// ---- the player ----

void ZNSound2D::Awake() {
    ZNSound2DState& s = SoundState();
    // A second player stays inert: it gets no listener or music source, and Start schedules no
    // clean-up for it.
    if (s.s_instance) return;
    s.s_instance = this;
    // A listener already on the object is adopted, so the object does not end up with two.
    m_audioListener = gameObject()->GetComponent<engine::AudioListener>();
    if (!m_audioListener) m_audioListener = gameObject()->AddComponent<engine::AudioListener>();
    // The stored master mute has to be applied here, since SetMute touches the volume only when
    // the switch is changed.
    engine::AudioListener::SetVolume(Mute() ? 0.0f : 1.0f);
    engine::AudioSource* music = gameObject()->AddComponent<engine::AudioSource>();
    // Keeps the source silent until StartAfter or PlayAgain starts it.
    music->SetPlayOnAwake(false);
    music->SetLoop(true);
    music->SetMute(MuteBackground());
    m_bgAudioSource = music;
}

void ZNSound2D::Start() {
    // The first clean-up comes after one second and then repeats each second. It arrives by name
    // in OnMessage, which is why both places use CLEANUP_MESSAGE.
    if (Player() == this) InvokeRepeating(CLEANUP_MESSAGE, 1.0f, 1.0f);
}

bool ZNSound2D::OnMessage(const std::string& method, const std::any&) {
    if (method != CLEANUP_MESSAGE) return false;
    ClearUnusedEffects();
    return true;
}

int ZNSound2D::PlayNewEffect(std::shared_ptr<engine::AudioClip> clip, bool loop, float volume, float delay) {
    const float now = Now();
    std::shared_ptr<PlayingEffectInfo> record;
    // The map is ordered by id, so the search offers the longest-standing record first.
    for (auto it = m_allEffectDict.begin(); it != m_allEffectDict.end(); ++it) {
        const PlayingEffectInfo& r = *it->second;
        // The age test protects a source that was only just started: begun at 10.00, it is refused
        // at 10.05 and free at 10.20 if it is silent and not paused.
        if (r.Source && !r.Source->isPlaying() && !r.IsPause && now - r.StartTime > EFFECT_MIN_PLAY_TIME) {
            // The shared pointer is copied before the erase, which could otherwise destroy the
            // record. The old id goes with the entry, and the break avoids using the erased
            // iterator.
            record = it->second;
            m_allEffectDict.erase(it);
            break;
        }
    }
    if (!record) {
        record = std::make_shared<PlayingEffectInfo>();
        engine::AudioSource* source = gameObject()->AddComponent<engine::AudioSource>();
        source->SetPlayOnAwake(false);
        record->Source = source;
        // The size is taken before the new record is filed: 0 and 1 give pooled records, while 2
        // gives 2 < 2, so the third is not pooled. The choice is made once and stays with the
        // record through later reuse.
        record->IsInPool = static_cast<int>(m_allEffectDict.size()) < EFFECT_SOURCE_POOL_SIZE;
    }
    record->StartTime = now;
    // The counter starts at 1024 and is raised first, so the first effect gets 1025. A reused
    // record also takes a new number, so an old id cannot control the new sound.
    record->KeyEffectId = ++m_lastEffectId;
    engine::AudioSource* source = record->Source.Get();
    // Loop, clip and volume are all set again because a reused source still carries those of its
    // previous effect.
    source->SetLoop(loop);
    source->SetClip(std::move(clip));
    source->SetVolume(volume);
    StartAfter(source, delay);
    m_allEffectDict[record->KeyEffectId] = record;
    return record->KeyEffectId;
}

void ZNSound2D::StopRecord(int effectId) {
    auto it = m_allEffectDict.find(effectId);
    if (it == m_allEffectDict.end()) return;
    PlayingEffectInfo& r = *it->second;
    // A stopped effect must not stay marked as paused, or its pooled source would never be picked
    // for reuse.
    r.IsPause = false;
    if (engine::AudioSource* source = r.Source.Get()) {
        source->Stop();
        // An idle pooled source would otherwise keep holding the clip until its next effect.
        source->SetClip(nullptr);
    }
    // A pooled record stays in the map under its old id until reuse, so FindEffect still finds it
    // after a stop.
    if (r.IsInPool) return;
    if (engine::AudioSource* source = r.Source.Get()) engine::Object::Destroy(source);
    // Erased last, because the reference used above points into the record that this entry holds.
    m_allEffectDict.erase(it);
}

void ZNSound2D::ClearUnusedEffects() {
    // Two records or fewer are left alone, which matches the pool size of 2. From three on, there
    // can be a source outside the pool to remove.
    if (m_allEffectDict.size() < 3) return;
    const float now = Now();
    for (auto it = m_allEffectDict.begin(); it != m_allEffectDict.end();) {
        PlayingEffectInfo& r = *it->second;
        // A record whose source someone else destroyed can never sound again.
        const bool gone = !r.Source;
        // The "gone" test has to come first, as the rest reads through the source. Pooled and
        // paused records do not count as idle, however old they are.
        const bool idle = !gone && !r.IsInPool && !r.Source->isPlaying() && !r.IsPause &&
                          now - r.StartTime > EFFECT_MIN_PLAY_TIME;
        // Destroyed before the erase below, which may free the record and its reference to the
        // source.
        if (idle) engine::Object::Destroy(r.Source.Get());
        // Erasing returns the next entry, which is why the loop header has no increment of its
        // own.
        if (gone || idle)
            it = m_allEffectDict.erase(it);
        else
            ++it;
    }
}

// ---- scripts ----

void ZNSound2D::PlayingEffectInfo::Bind(engine::lua::ClassBuilder<PlayingEffectInfo>& c) {
    c.Field("Source", &PlayingEffectInfo::Source);
    c.Field("StartTime", &PlayingEffectInfo::StartTime);
    c.Field("IsInPool", &PlayingEffectInfo::IsInPool);
    c.Field("KeyEffectId", &PlayingEffectInfo::KeyEffectId);
    c.Field("IsPause", &PlayingEffectInfo::IsPause);
}

void ZNSound2D::Bind(engine::lua::ClassBuilder<ZNSound2D>& c) {
    using engine::lua::Overload;
    using Clip = std::shared_ptr<engine::AudioClip>;
    // A player made from a script lives on an object of its own; it only plays when no other player exists.
    c.Constructor([] { return engine::SceneObject::Create("ZNSound2D")->AddComponent<ZNSound2D>(); });
    // Overloaded names are registered twice, once for a name and once for a clip. Overload selects
    // the function by signature, since its bare address would be ambiguous.
    c.Static("PlayBackgroundMusic", Overload<void(const std::string&, float, float)>(&ZNSound2D::PlayBackgroundMusic));
    c.Static("PlayBackgroundMusic", Overload<void(Clip, float, float)>(&ZNSound2D::PlayBackgroundMusic));
    c.Static("SetBackgroundMusicVolume", &ZNSound2D::SetBackgroundMusicVolume);
    c.Static("StopBackgroundMusic", &ZNSound2D::StopBackgroundMusic);
    c.Static("PauseBackgroundMusic", &ZNSound2D::PauseBackgroundMusic);
    c.Static("ResumeBackgroundMusic", &ZNSound2D::ResumeBackgroundMusic);
    c.Static("PlayEffect", Overload<int(const std::string&, bool, float, float)>(&ZNSound2D::PlayEffect));
    c.Static("PlayEffect", Overload<int(Clip, bool, float, float)>(&ZNSound2D::PlayEffect));
    c.Static("PlayEffectOneShot", Overload<void(const std::string&, float)>(&ZNSound2D::PlayEffectOneShot));
    c.Static("PlayEffectOneShot", Overload<void(Clip, float)>(&ZNSound2D::PlayEffectOneShot));
    c.Static("StopAllEffect", &ZNSound2D::StopAllEffect);
    c.Static("StopEffect", &ZNSound2D::StopEffect);
    c.Static("IsPlaying", &ZNSound2D::IsPlaying);
    c.Static("PauseEffect", &ZNSound2D::PauseEffect);
    c.Static("ResumeEffect", &ZNSound2D::ResumeEffect);
    c.Static("FindEffect", &ZNSound2D::FindEffect);
    c.Static("RemoveAudioListener", &ZNSound2D::RemoveAudioListener);
    c.Static("CreateAudioListener", &ZNSound2D::CreateAudioListener);
    c.StaticProperty("Mute", &ZNSound2D::Mute, &ZNSound2D::SetMute);
    c.StaticProperty("MuteSoundEffect", &ZNSound2D::MuteSoundEffect, &ZNSound2D::SetMuteSoundEffect);
    c.StaticProperty("MuteBackground", &ZNSound2D::MuteBackground, &ZNSound2D::SetMuteBackground);
    // Scripts receive a copy of the prefix. A new value affects later loads only; clips already
    // playing are not reloaded.
    c.StaticProperty("audioClipPathPrefix", [] { return audioClipPathPrefix(); },
                     [](const std::string& v) { audioClipPathPrefix() = v; });
    c.Constant("EFFECT_SOURCE_POOL_SIZE", EFFECT_SOURCE_POOL_SIZE);
    c.Constant("EFFECT_MIN_PLAY_TIME", EFFECT_MIN_PLAY_TIME);
    // Bound to the shared state, so script handlers hear the same event that SetMute raises,
    // whichever player exists.
    c.StaticEvent("OnMuteCallback", BridgeState<ZNSound2DState>::Shared(), &ZNSound2DState::OnMuteCallback);
}
