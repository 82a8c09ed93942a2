/*
 * Arms the class hook in Awake, before Start destroys the whole scene object rather than just this
 * component.
 */
#include "startup/lua/LuaEnvStarter.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "startup/lua/LuaClassHook.h"

void LuaEnvStarter::Awake() { LuaClassHook::Arm(); }

void LuaEnvStarter::Start() { engine::Object::Destroy(gameObject()); }

void LuaEnvStarter::RegisterType() { engine::ComponentRegistry::Register<LuaEnvStarter>("LuaEnvStarter"); }
