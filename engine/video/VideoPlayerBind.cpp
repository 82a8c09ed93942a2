/*
 * Describes the player's script surface to a class builder: settings, read-only state, control
 * methods and events. Setters are the class's own, so a script assignment gets the same clamping,
 * stopping and queued notices as a C++ call. The names given here are independent of the C++ ones,
 * as with isLooping and SetLooping.
 */
#include "engine/assets/Texture.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

void VideoPlayer::Bind(lua::ClassBuilder<VideoPlayer>& c) {
    c.Base<Component>();
    c.Property("enabled", &VideoPlayer::enabled, &VideoPlayer::SetEnabled);
    c.Property("source", &VideoPlayer::source, &VideoPlayer::SetSource);
    // The lambda's deduced return type drops the reference that url() gives, so the getter hands
    // over its own copy of the string.
    c.Property("url", [](const VideoPlayer& p) { return p.url(); }, &VideoPlayer::SetUrl);
    c.Property("playOnAwake", &VideoPlayer::playOnAwake, &VideoPlayer::SetPlayOnAwake);
    c.Property("isLooping", &VideoPlayer::isLooping, &VideoPlayer::SetLooping);
    c.Property("waitForFirstFrame", &VideoPlayer::waitForFirstFrame, &VideoPlayer::SetWaitForFirstFrame);
    c.Property("skipOnDrop", &VideoPlayer::skipOnDrop, &VideoPlayer::SetSkipOnDrop);
    c.Property("playbackSpeed", &VideoPlayer::playbackSpeed, &VideoPlayer::SetPlaybackSpeed);
    c.Property("timeUpdateMode", &VideoPlayer::timeUpdateMode, &VideoPlayer::SetTimeUpdateMode);
    c.Property("renderMode", &VideoPlayer::renderMode, &VideoPlayer::SetRenderMode);
    // Returned by value for the same reason, which gives the caller a share in owning the texture.
    c.Property("targetTexture", [](const VideoPlayer& p) { return p.targetTexture(); }, &VideoPlayer::SetTargetTexture);
    c.Property("audioOutputMode", &VideoPlayer::audioOutputMode, &VideoPlayer::SetAudioOutputMode);
    c.Method("SetDirectAudioMute", &VideoPlayer::SetDirectAudioMute);
    c.Method("GetDirectAudioMute", &VideoPlayer::GetDirectAudioMute);
    c.Method("SetDirectAudioVolume", &VideoPlayer::SetDirectAudioVolume);
    c.Method("GetDirectAudioVolume", &VideoPlayer::GetDirectAudioVolume);

    // State that follows from playback or the file header gets a getter alone. The exception is
    // time, whose setter seeks and queues seekCompleted.
    c.Property("isPrepared", &VideoPlayer::isPrepared);
    c.Property("isPlaying", &VideoPlayer::isPlaying);
    c.Property("isPaused", &VideoPlayer::isPaused);
    c.Property("canSetTime", &VideoPlayer::canSetTime);
    c.Property("time", &VideoPlayer::time, &VideoPlayer::SetTime);
    c.Property("frame", &VideoPlayer::frame);
    c.Property("frameCount", &VideoPlayer::frameCount);
    c.Property("frameRate", &VideoPlayer::frameRate);
    c.Property("length", &VideoPlayer::length);
    c.Property("width", &VideoPlayer::width);
    c.Property("height", &VideoPlayer::height);
    c.Property("audioTrackCount", &VideoPlayer::audioTrackCount);

    c.Method("Prepare", &VideoPlayer::Prepare);
    c.Method("Play", &VideoPlayer::Play);
    c.Method("Pause", &VideoPlayer::Pause);
    c.Method("Stop", &VideoPlayer::Stop);

    // Prepare and Play return before their events are raised, so a handler attached right after
    // the call, before the player's next Update, still hears them.
    c.Event("prepareCompleted", &VideoPlayer::prepareCompleted);
    c.Event("started", &VideoPlayer::started);
    c.Event("loopPointReached", &VideoPlayer::loopPointReached);
    c.Event("seekCompleted", &VideoPlayer::seekCompleted);
    c.Event("errorReceived", &VideoPlayer::errorReceived);
}

} // namespace engine
