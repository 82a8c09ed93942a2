#include "engine/video/VideoClasses.h"

#include "engine/lua/ClassList.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

namespace {
template <class E>
std::pair<std::string, long long> Member(const char* name, E value) {
    return {name, static_cast<long long>(value)};
}
} // namespace

void AddVideoClasses(lua::ClassList& classes) {
    classes.Add<VideoPlayer>("VideoPlayer");
    classes
        .Enum("VideoSource", {Member("VideoClip", VideoSource::VideoClip), Member("Url", VideoSource::Url)})
        .Enum("VideoRenderMode", {Member("CameraFarPlane", VideoRenderMode::CameraFarPlane),
                                        Member("CameraNearPlane", VideoRenderMode::CameraNearPlane),
                                        Member("RenderTexture", VideoRenderMode::RenderTexture),
                                        Member("MaterialOverride", VideoRenderMode::MaterialOverride),
                                        Member("APIOnly", VideoRenderMode::APIOnly)})
        .Enum("VideoAudioOutputMode", {Member("None", VideoAudioOutputMode::None),
                                             Member("AudioSource", VideoAudioOutputMode::AudioSource),
                                             Member("Direct", VideoAudioOutputMode::Direct),
                                             Member("APIOnly", VideoAudioOutputMode::APIOnly)})
        .Enum("VideoTimeUpdateMode", {Member("DSPTime", VideoTimeUpdateMode::DSPTime),
                                            Member("GameTime", VideoTimeUpdateMode::GameTime),
                                            Member("UnscaledGameTime", VideoTimeUpdateMode::UnscaledGameTime)});
}

} // namespace engine
