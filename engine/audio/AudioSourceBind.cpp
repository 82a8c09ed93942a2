// The sound player and the listener as scripts see them.
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/lua/ClassBuilder.h"

namespace engine {

// Properties bound without a setter (isPlaying, isPaused, isScheduled) are read-only to scripts,
// which change playback through the methods instead. Writes to the others go through the C++
// setters and keep their rules: setting volume to 2 leaves it at 1, and a new clip stops what was
// playing.
void AudioSource::Bind(lua::ClassBuilder<AudioSource>& c) {
    c.Base<Component>();
    c.Property("enabled", &AudioSource::enabled, &AudioSource::SetEnabled);
    // The lambda returns by value, so the binding gets its own shared_ptr and not a reference to
    // the source's member.
    c.Property("clip", [](const AudioSource& s) { return s.clip(); }, &AudioSource::SetClip);
    c.Property("volume", &AudioSource::volume, &AudioSource::SetVolume);
    c.Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch);
    c.Property("mute", &AudioSource::mute, &AudioSource::SetMute);
    c.Property("loop", &AudioSource::loop, &AudioSource::SetLoop);
    c.Property("playOnAwake", &AudioSource::playOnAwake, &AudioSource::SetPlayOnAwake);
    c.Property("priority", &AudioSource::priority, &AudioSource::SetPriority);
    c.Property("ignoreListenerVolume", &AudioSource::ignoreListenerVolume, &AudioSource::SetIgnoreListenerVolume);
    c.Property("ignoreListenerPause", &AudioSource::ignoreListenerPause, &AudioSource::SetIgnoreListenerPause);
    c.Property("time", &AudioSource::time, &AudioSource::SetTime);
    c.Property("timeSamples", &AudioSource::timeSamples, &AudioSource::SetTimeSamples);
    c.Property("isPlaying", &AudioSource::isPlaying);
    c.Property("isPaused", &AudioSource::isPaused);
    c.Property("isScheduled", &AudioSource::isScheduled);
    c.Method("Play", &AudioSource::Play);
    c.Method("PlayDelayed", &AudioSource::PlayDelayed);
    c.Method("PlayScheduled", &AudioSource::PlayScheduled);
    // A member function pointer carries no default arguments, so the lambda restores it: a script
    // that leaves out volumeScale gets 1.0, as in C++.
    c.Method("PlayOneShot", [](AudioSource& s, std::shared_ptr<AudioClip> clip, std::optional<float> volumeScale) {
        s.PlayOneShot(std::move(clip), volumeScale.value_or(1.0f));
    });
    c.Method("Pause", &AudioSource::Pause);
    c.Method("UnPause", &AudioSource::UnPause);
    c.Method("Stop", &AudioSource::Stop);
    // Bound on the class because it makes its own source; a volume left out becomes 1.0 here too.
    c.Static("PlayClipAtPoint",
             [](std::shared_ptr<AudioClip> clip, const Vector3& position, std::optional<float> volume) {
                 return AudioSource::PlayClipAtPoint(std::move(clip), position, volume.value_or(1.0f));
             });
}

// Volume and pause are bound on the class, so scripts reach them without a listener instance;
// enabled stays per component.
void AudioListener::Bind(lua::ClassBuilder<AudioListener>& c) {
    c.Base<Component>();
    c.Property("enabled", &AudioListener::enabled, &AudioListener::SetEnabled);
    c.StaticProperty("volume", &AudioListener::volume, &AudioListener::SetVolume);
    c.StaticProperty("pause", &AudioListener::pause, &AudioListener::SetPause);
}

} // namespace engine
