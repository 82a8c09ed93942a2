#pragma once
// The runtime's silent audio output: a per-runtime service that moves every playing source on by the
// frame's real time (in the Update phase) and holds the listener's volume and pause.
#include <vector>

#include "engine/assets/AudioClip.h"

namespace engine {

class AudioSource;
class Runtime;

// A sound the output would play now.
struct AudioVoice {
    const AudioSource* source = nullptr;
    const AudioClip* clip = nullptr;
    float time = 0.0f;   // seconds into the clip
    float volume = 0.0f; // as heard
    bool oneShot = false;
};

class AudioSystem {
public:
    AudioSystem() = default;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The system of the current runtime, hooked into its frame loop; null when no runtime runs.
    static AudioSystem* Current();

    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    // One frame of real time for every registered source.
    void Update(double unscaledDeltaTime, int frame);

    float listenerVolume = 1.0f;
    bool listenerPaused = false;

    // What would be heard now, source by source.
    std::vector<AudioVoice> Voices() const;

private:
    void Hook(Runtime& runtime);

    std::vector<AudioSource*> m_sources;
    bool m_hooked = false;
};

} // namespace engine
