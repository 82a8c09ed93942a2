/*
 * Gives a script class list the video player class and the enums its settings take.
 * AddVideoClasses makes these entries and keeps no state of its own, while the player's members
 * are described separately in VideoPlayer::Bind.
 */
#include "engine/video/VideoClasses.h"

#include "engine/lua/ClassList.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

using lua::EnumMember;

void AddVideoClasses(lua::ClassList& classes) {
    classes.Add<VideoPlayer>("VideoPlayer");
    // Each name is paired by hand with its C++ value, so an enumerator added in VideoPlayer.h has
    // no entry until one is written here. The strings are the names given to scripts, so changing
    // one breaks scripts that spell the old name.
    classes
        .Enum("VideoSource", {EnumMember("VideoClip", VideoSource::VideoClip), EnumMember("Url", VideoSource::Url)})
        .Enum("VideoRenderMode", {EnumMember("CameraFarPlane", VideoRenderMode::CameraFarPlane),
                                        EnumMember("CameraNearPlane", VideoRenderMode::CameraNearPlane),
                                        EnumMember("RenderTexture", VideoRenderMode::RenderTexture),
                                        EnumMember("MaterialOverride", VideoRenderMode::MaterialOverride),
                                        EnumMember("APIOnly", VideoRenderMode::APIOnly)})
        .Enum("VideoAudioOutputMode", {EnumMember("None", VideoAudioOutputMode::None),
                                             EnumMember("AudioSource", VideoAudioOutputMode::AudioSource),
                                             EnumMember("Direct", VideoAudioOutputMode::Direct),
                                             EnumMember("APIOnly", VideoAudioOutputMode::APIOnly)})
        .Enum("VideoTimeUpdateMode", {EnumMember("DSPTime", VideoTimeUpdateMode::DSPTime),
                                            EnumMember("GameTime", VideoTimeUpdateMode::GameTime),
                                            EnumMember("UnscaledGameTime", VideoTimeUpdateMode::UnscaledGameTime)});
}

} // namespace engine
