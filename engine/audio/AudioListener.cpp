#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"

namespace engine {
namespace {
// Without a runtime the switches still hold their values, as a player's settings would before start-up.
float g_volume = 1.0f;
bool g_paused = false;
} // namespace

float AudioListener::volume() {
    AudioSystem* s = AudioSystem::Current();
    return s ? s->listenerVolume : g_volume;
}

void AudioListener::SetVolume(float volume) {
    float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (AudioSystem* s = AudioSystem::Current())
        s->listenerVolume = v;
    else
        g_volume = v;
}

bool AudioListener::pause() {
    AudioSystem* s = AudioSystem::Current();
    return s ? s->listenerPaused : g_paused;
}

void AudioListener::SetPause(bool paused) {
    if (AudioSystem* s = AudioSystem::Current())
        s->listenerPaused = paused;
    else
        g_paused = paused;
}

} // namespace engine
