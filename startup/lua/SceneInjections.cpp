/*
 * Registers the component by name and exposes its list of variables to Lua, on top of the
 * Component base.
 */
#include "startup/lua/SceneInjections.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/scene/ComponentRegistry.h"

void SceneInjections::RegisterType() { engine::ComponentRegistry::Register<SceneInjections>("SceneInjections"); }

void SceneInjections::Bind(engine::lua::ClassBuilder<SceneInjections>& c) {
    c.Base<engine::Component>();
    c.Field("variables", &SceneInjections::variables);
}
