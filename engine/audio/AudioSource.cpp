/*
 * Tracks what a source is playing as numbers: a main clip with a state, a position and a delay,
 * and a list of one-shots that count down. The play calls other than PlayOneShot go through Begin,
 * which sets the start position and the delay; Advance then moves everything on by the time step
 * it is given. Awake registers the source with the audio system, and OnDestroy or the destructor
 * takes it out again.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

AudioSource::~AudioSource() {
    // OnDestroy clears m_system, so a source that went through it is not unregistered twice.
    if (m_system) m_system->Unregister(this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again does not interrupt it. Another clip stops the main playback and
    // rewinds, but one-shots carry on.
    if (clip == m_clip) return;
    if (m_state != State::Stopped) {
        m_state = State::Stopped;
        m_paused = false;
    }
    m_time = 0.0;
    m_clip = std::move(clip);
}

// Clamp would let NaN through, so a value that is not finite is replaced by full volume first.
void AudioSource::SetVolume(float volume) { m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f; }

void AudioSource::SetPitch(float pitch) {
    m_pitch = std::isfinite(pitch) ? std::clamp(pitch, MIN_PITCH, MAX_PITCH) : 1.0f;
}

void AudioSource::SetPriority(int priority) { m_priority = std::clamp(priority, 0, 256); }

double AudioSource::ClipLength() const { return m_clip ? static_cast<double>(m_clip->length()) : 0.0; }

void AudioSource::SetTime(float seconds) {
    if (!std::isfinite(seconds)) return;
    // Without a clip the length is 0, so the position becomes 0 too.
    m_time = std::clamp(static_cast<double>(seconds), 0.0, ClipLength());
}

int AudioSource::timeSamples() const {
    return m_clip ? static_cast<int>(m_time * m_clip->frequency()) : 0;
}

void AudioSource::SetTimeSamples(int samples) {
    if (m_clip && m_clip->frequency() > 0) SetTime(static_cast<float>(samples) / static_cast<float>(m_clip->frequency()));
}

bool AudioSource::isPlaying() const {
    if (m_paused) return false;
    return m_state != State::Stopped || !m_oneShots.empty();
}

float AudioSource::EffectiveVolume() const {
    if (m_mute) return 0.0f;
    return m_ignoreListenerVolume ? m_volume : m_volume * AudioListener::volume();
}

void AudioSource::Begin(double delaySeconds) {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    if (!m_clip) return;
    m_paused = false;
    // Played backwards, a clip starts at its end. A clip already playing is restarted.
    m_time = m_pitch < 0.0f ? ClipLength() : 0.0;
    // A scheduled time already past gives a negative delay, which becomes 0 and starts at once.
    m_delayLeft = std::max(0.0, delaySeconds);
    m_state = m_delayLeft > 0.0 ? State::Waiting : State::Playing;
    m_startFrame = Time::frameCount();
}

void AudioSource::Play() { Begin(0.0); }

void AudioSource::PlayDelayed(float seconds) { Begin(std::isfinite(seconds) ? seconds : 0.0); }

void AudioSource::PlayScheduled(double dspTime) {
    // Turns a point on the audio clock into a delay: 12.5 with the clock at 12.0 waits 0.5
    // seconds.
    Begin(std::isfinite(dspTime) ? dspTime - AudioSettings::dspTime() : 0.0);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::Warning("PlayOneShot was called with a null AudioClip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    // The length is read before the clip is moved into the list.
    double length = clip->length();
    if (length <= 0.0) return;
    m_paused = false;
    m_oneShots.push_back({std::move(clip), length, std::max(0.0f, volumeScale), Time::frameCount()});
}

void AudioSource::Pause() {
    // An idle source takes no pause.
    if (m_state != State::Stopped || !m_oneShots.empty()) m_paused = true;
}

void AudioSource::UnPause() { m_paused = false; }

void AudioSource::Stop() {
    m_state = State::Stopped;
    m_paused = false;
    m_time = 0.0;
    m_delayLeft = 0.0;
    m_oneShots.clear();
}

void AudioSource::Advance(double dt, int frame, bool listenerPaused) {
    if (m_paused || (listenerPaused && !m_ignoreListenerPause)) return;
    const double rate = m_pitch;
    for (auto& shot : m_oneShots)
        if (shot.startFrame != frame) shot.left -= dt * std::abs(rate);
    std::erase_if(m_oneShots, [](const OneShot& s) { return s.left <= 0.0; });

    // The frame in which playback began does not count; its time had passed before the start.
    if (m_state == State::Stopped || m_startFrame == frame) return;
    double play = dt;
    if (m_state == State::Waiting) {
        m_delayLeft -= dt;
        if (m_delayLeft > 0.0) return;
        // With 0.03 seconds of delay left and a step of 0.05, the remainder is -0.02, so the clip
        // plays 0.02 of this frame.
        play = -m_delayLeft; // the part of this frame after the delay ended
        m_delayLeft = 0.0;
        m_state = State::Playing;
    }
    const double length = ClipLength();
    // Ends playback before a length of zero can reach the fmod below, where it would give NaN.
    if (length <= 0.0) {
        Stop();
        return;
    }
    m_time += play * rate;
    if (m_time >= length || m_time < 0.0) {
        if (m_loop) {
            // Keeps the overshoot, so loops do not drift: with length 2, 2.3 becomes 0.3, and
            // backwards -0.3 becomes 1.7.
            m_time = std::fmod(m_time, length);
            if (m_time < 0.0) m_time += length;
        } else {
            Stop();
        }
    }
}

void AudioSource::Awake() {
    // The system of the runtime the source was made in; it outlives every scene object of that runtime.
    m_system = AudioSystem::Current();
    if (m_system) m_system->Register(this);
}

void AudioSource::OnEnable() {
    // Runs at each enabling, so a source switched off and on again starts from the beginning.
    if (m_playOnAwake && m_clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    if (m_system) m_system->Unregister(this);
    m_system = nullptr;
}

AudioSource* AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume) {
    if (!clip) return nullptr;
    SceneObject* go = SceneObject::Create("One shot audio");
    go->transform()->SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    // The clip is copied, not moved, because its length is needed below.
    source->SetClip(clip);
    source->SetVolume(volume);
    source->Play();
    // The object goes once the clip has played; the destroy clock runs on scaled time.
    float scale = std::max(0.01f, Time::timeScale());
    // At time scale 0.5 a 4 second clip gets a delay of 2 scaled seconds, which last 4 real ones.
    // The floor of 0.01 keeps the delay above zero while time stands still.
    Object::Destroy(go, clip->length() * scale);
    return source;
}

} // namespace engine
