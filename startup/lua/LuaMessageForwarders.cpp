/*
 * Enters the physics forwarders in the component registry under their class names. The names are
 * plain strings beside the template arguments, so renaming a class leaves its registered name
 * unchanged.
 */
#include "startup/lua/LuaMessageForwarders.h"

#include "engine/scene/ComponentRegistry.h"

void RegisterLuaMessageForwarders() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<LuaTriggerBehaviour2D>("LuaTriggerBehaviour2D");
    ComponentRegistry::Register<LuaTriggerBehaviour>("LuaTriggerBehaviour");
    ComponentRegistry::Register<LuaCollisionBehaviour2D>("LuaCollisionBehaviour2D");
    ComponentRegistry::Register<LuaCollisionBehaviour>("LuaCollisionBehaviour");
    ComponentRegistry::Register<LuaCollisionStayBehaviour>("LuaCollisionStayBehaviour");
    ComponentRegistry::Register<LuaCollisionStayBehaviour2D>("LuaCollisionStayBehaviour2D");
}
