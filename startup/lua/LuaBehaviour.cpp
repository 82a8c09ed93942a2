/*
 * Supplies the two hooks that a script's start calls: a readiness check before the chunk runs, and
 * the adding of physics forwarders once the instance exists.
 */
#include "startup/lua/LuaBehaviour.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "packages/loading/ResourcesManager.h"
#include "packages/manager/SubGameBundleManager.h"
#include "startup/lua/LuaMessageForwarders.h"

namespace {

// Adds one F at the first of its function names that the instance defines, then returns so that a
// second name does not add another. The instance must already be in returnScriptEnv.
template <class F>
void AddWhenDefined(LuaBehaviour& b) {
    for (const char* name : F::FUNCTIONS) {
        auto value = b.returnScriptEnv.Get<engine::LuaRef>(name);
        if (value && value->IsValid() && !value->IsNil()) {
            b.gameObject()->AddComponent<F>()->Setup(&b);
            return;
        }
    }
}

} // namespace

// Only logs; the script starts all the same. The load pattern is asked for only while the manager
// is not ready.
void LuaBehaviour::CheckBundleManager() {
    if (!SubGameBundleManager::IsReady() &&
        ResourcesManager::LoadPattern()->ResourcesLoadPatternEnum() == LoadPatternEnum::Bundle)
        engine::Log::Error("Error script started, as subapp's Bundle manager is not ready : " + gameObject()->name,
                           gameObject());
}

void LuaBehaviour::SetMessager() {
    AddWhenDefined<LuaTriggerBehaviour2D>(*this);
    AddWhenDefined<LuaTriggerBehaviour>(*this);
    AddWhenDefined<LuaCollisionBehaviour2D>(*this);
    AddWhenDefined<LuaCollisionBehaviour>(*this);
    AddWhenDefined<LuaCollisionStayBehaviour>(*this);
    AddWhenDefined<LuaCollisionStayBehaviour2D>(*this);
}

void LuaBehaviour::RegisterType() { engine::ComponentRegistry::Register<LuaBehaviour>("LuaBehaviour"); }

void LuaBehaviour::Bind(engine::lua::ClassBuilder<LuaBehaviour>& c) { c.Base<LuaBehaviourBase>(); }
