#pragma once
// The script component of an object whose script asset's name, with every ".lua" removed, is the given name.
#include <string>

namespace engine {
class SceneObject;
}
class LuaBehaviour;

LuaBehaviour* FindLuaBehaviourByScript(engine::SceneObject* object, const std::string& scriptName);
