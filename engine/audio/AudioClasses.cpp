#include "engine/audio/AudioClasses.h"

#include "engine/lua/ClassList.h"

namespace engine {

void AddAudioClasses(lua::ClassList& classes) {
    (void)classes;
}

} // namespace engine
