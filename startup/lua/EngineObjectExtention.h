#pragma once
// Whether an engine object is gone: absent, or destroyed even while a script still holds it.
#include "engine/lua/BindFwd.h"

namespace engine {
class Object;
}

struct EngineObjectExtention {
    static bool IsNull(const engine::Object* object);

    static void Bind(engine::lua::ClassBuilder<EngineObjectExtention>& c);
};
