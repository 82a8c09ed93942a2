#pragma once
// Where sound is heard. The listener's volume and pause are global (per runtime) and apply to every source.
#include "engine/lua/BindFwd.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    static void Bind(engine::lua::ClassBuilder<AudioListener>& c);
    // 0..1; values outside are clamped.
    static float volume();
    static void SetVolume(float volume);
    // While paused, sources do not move on (except those that ignore the listener's pause).
    static bool pause();
    static void SetPause(bool paused);
};

} // namespace engine
