/*
 * Takes the audio clock from the current runtime; without one it reads 0.
 */
#include "engine/audio/AudioSettings.h"

#include "engine/runtime/Runtime.h"

namespace engine {

double AudioSettings::dspTime() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->RealTime() : 0.0;
}

} // namespace engine
