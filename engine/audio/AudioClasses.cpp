/*
 * Adds the audio source and the listener to the given class list, each under its C++ name.
 */
#include "engine/audio/AudioClasses.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/lua/ClassList.h"

namespace engine {

void AddAudioClasses(lua::ClassList& classes) {
    classes.Add<AudioSource>("AudioSource").Add<AudioListener>("AudioListener");
}

} // namespace engine
