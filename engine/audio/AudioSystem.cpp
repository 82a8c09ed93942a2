/*
 * Keeps a list of registered sources and advances them from a single hook in the runtime's Update
 * phase, which the first call to Current() installs. The list holds plain pointers and owns
 * nothing, so a source must unregister before it is destroyed. Voices() reads the same list to
 * report what is sounding and changes nothing.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Runtime.h"

namespace engine {

AudioSystem* AudioSystem::Current() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    AudioSystem& system = rt->Service<AudioSystem>();
    system.Hook(*rt);
    return &system;
}

// A second hook would advance clips twice per frame, 0.04 s for a frame of 0.02 s, so the flag
// lets only the first call through.
void AudioSystem::Hook(Runtime& runtime) {
    if (m_hooked) return;
    m_hooked = true;
    Runtime* rt = &runtime;
    runtime.AddFrameHook(FramePhase::Update, [this, rt] { Update(rt->time().unscaledDeltaTime, rt->time().frameCount); });
}

// Duplicates are refused because each entry is advanced once per frame.
void AudioSystem::Register(AudioSource* source) {
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) m_sources.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) { std::erase(m_sources, source); }

void AudioSystem::Update(double unscaledDeltaTime, int frame) {
    auto sources = m_sources; // a source may stop, and so unregister, others
    // The live list is searched before s is used, as an earlier Advance may have removed it.
    // Sources registered during the pass wait for the next frame.
    for (AudioSource* s : sources)
        if (std::find(m_sources.begin(), m_sources.end(), s) != m_sources.end())
            s->Advance(unscaledDeltaTime, frame, listenerPaused);
}

std::vector<AudioVoice> AudioSystem::Voices() const {
    std::vector<AudioVoice> out;
    for (const AudioSource* s : m_sources) {
        if (s->m_paused) continue;
        float volume = s->EffectiveVolume();
        if (s->m_state == AudioSource::State::Playing && s->m_clip)
            out.push_back({s, s->m_clip.get(), s->time(), volume, false});
        for (auto& shot : s->m_oneShots) {
            // Only the time left is stored, so a 3 s clip with 1 s left reports 2 s.
            double played = shot.clip->length() - shot.left;
            out.push_back({s, shot.clip.get(), static_cast<float>(played), volume * shot.volumeScale, true});
        }
    }
    return out;
}

} // namespace engine
