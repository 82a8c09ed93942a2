#pragma once
// A sound player on a scene object. Nothing reaches a speaker (the output is silent), but the playback
// state is real: a playing source moves through its clip in real (unscaled) frame time, times its pitch,
// and stops at the clip's end unless it loops.
//
// A source started inside a frame begins moving on the next one. Disabling the source or its object stops
// it; enabling it plays the clip again when playOnAwake is set.
#include <memory>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
public:
    static void Bind(engine::lua::ClassBuilder<AudioSource>& c);
    static constexpr float MIN_PITCH = -3.0f;
    static constexpr float MAX_PITCH = 3.0f;

    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
    // A new clip stops what was playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return m_volume; }
    void SetVolume(float volume); // clamped to 0..1
    float pitch() const { return m_pitch; }
    void SetPitch(float pitch); // clamped to -3..3; negative plays backwards
    bool mute() const { return m_mute; }
    void SetMute(bool mute) { m_mute = mute; }
    bool loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    bool playOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool value) { m_playOnAwake = value; }
    int priority() const { return m_priority; }
    void SetPriority(int priority);
    bool ignoreListenerVolume() const { return m_ignoreListenerVolume; }
    void SetIgnoreListenerVolume(bool value) { m_ignoreListenerVolume = value; }
    bool ignoreListenerPause() const { return m_ignoreListenerPause; }
    void SetIgnoreListenerPause(bool value) { m_ignoreListenerPause = value; }

    // Seconds into the clip.
    float time() const { return static_cast<float>(m_time); }
    void SetTime(float seconds); // clamped to the clip
    int timeSamples() const;
    void SetTimeSamples(int samples);

    // True while the clip plays or waits for its delay, or a one-shot sound plays; false while paused.
    bool isPlaying() const;
    bool isPaused() const { return m_paused; }
    // True while a delayed or scheduled start is still waiting.
    bool isScheduled() const { return m_state == State::Waiting; }

    // Plays the clip from its start (again, when it already plays).
    void Play();
    // Plays the clip once `seconds` of real time have passed.
    void PlayDelayed(float seconds);
    // Plays the clip when the audio clock (AudioSettings::dspTime) reaches dspTime.
    void PlayScheduled(double dspTime);
    // Plays a clip once on top of whatever this source plays, at volume × volumeScale; Stop ends it too.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    // Stops the clip and the one-shot sounds; the time goes back to 0.
    void Stop();

    // The volume the output would play at: 0 when muted, scaled by the listener's volume unless ignored.
    float EffectiveVolume() const;
    int oneShotCount() const { return static_cast<int>(m_oneShots.size()); }

    // Makes an object at the position that plays the clip once and destroys itself after it.
    static AudioSource* PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume = 1.0f);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void VisitFields(V& v) {
        v("clip", m_clip);
        v("volume", m_volume);
        v("pitch", m_pitch);
        v("mute", m_mute);
        v("loop", m_loop);
        v("playOnAwake", m_playOnAwake);
        v("priority", m_priority);
        v("ignoreListenerVolume", m_ignoreListenerVolume);
        v("ignoreListenerPause", m_ignoreListenerPause);
    }

private:
    friend class AudioSystem;
    enum class State { Stopped, Waiting, Playing };
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        double left = 0.0; // seconds still to play
        float volumeScale = 1.0f;
        int startFrame = 0;
    };

    // One frame of real time; called by the audio system.
    void Advance(double deltaTime, int frame, bool listenerPaused);
    void Begin(double delaySeconds);
    double ClipLength() const;

    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_mute = false;
    bool m_loop = false;
    bool m_playOnAwake = true;
    int m_priority = 128;
    bool m_ignoreListenerVolume = false;
    bool m_ignoreListenerPause = false;

    State m_state = State::Stopped;
    bool m_paused = false;
    double m_time = 0.0;
    double m_delayLeft = 0.0;
    int m_startFrame = 0;
    std::vector<OneShot> m_oneShots;
    AudioSystem* m_system = nullptr;
};

} // namespace engine
