#include "startup/lua/EngineObjectExtention.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/lua/LuaRef.h"
#include "engine/scene/Object.h"

bool EngineObjectExtention::IsNull(const engine::Object* object) { return !object || object->IsDestroyRequested(); }

void EngineObjectExtention::Bind(engine::lua::ClassBuilder<EngineObjectExtention>& c) {
    // A destroyed object does not convert to an object any more; that too reads as null.
    c.Static("IsNull", [](engine::LuaRef value) {
        if (!value.IsValid() || value.IsNil()) return true;
        std::optional<engine::Object*> object = value.As<engine::Object*>();
        return !object || IsNull(*object);
    });
}
