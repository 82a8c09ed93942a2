/*
 * Finds an object's script component by its script's name; the first match wins, and a null object
 * or no match gives null.
 */
#include "startup/lua/DebugDrawLookup.h"

#include "engine/scene/SceneObject.h"
#include "startup/lua/LuaBehaviour.h"

LuaBehaviour* FindLuaBehaviourByScript(engine::SceneObject* object, const std::string& scriptName) {
    if (!object) return nullptr;
    for (LuaBehaviour* b : object->GetComponents<LuaBehaviour>()) {
        if (!b->luaScript) continue;
        std::string name = b->luaScript->name;
        // Searches from the start again after each cut; "Main.lua.txt" becomes "Main.txt".
        for (std::size_t at; (at = name.find(".lua")) != std::string::npos;) name.erase(at, 4);
        if (name == scriptName) return b;
    }
    return nullptr;
}
