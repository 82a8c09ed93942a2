/*
 * Ties three component classes to the names they are looked up by, so RegisterMediaTypes must run
 * before anything asks for those names.
 */
#include "engine/audio/MediaTypes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

void RegisterMediaTypes() {
    ComponentRegistry::Register<AudioSource>("AudioSource");
    ComponentRegistry::Register<AudioListener>("AudioListener");
    ComponentRegistry::Register<VideoPlayer>("VideoPlayer");
}

} // namespace engine
