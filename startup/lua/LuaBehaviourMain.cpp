/*
 * Supplies the two things the base behaviour leaves to its subclass, the interpreter and the
 * source of script assets, and intercepts one message before the base handles the rest.
 */
#include "startup/lua/LuaBehaviourMain.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/scene/ComponentRegistry.h"
#include "packages/loading/ResourcesManager.h"
#include "startup/lua/LuaManagerMain.h"

std::shared_ptr<engine::LuaState> LuaBehaviourMain::GetLuaEnv() {
    LuaManagerMain* host = LuaManagerMain::Instance();
    // Null when there is no container host to borrow an interpreter from.
    return host ? host->GetLuaEnv() : nullptr;
}

std::shared_ptr<engine::TextAsset> LuaBehaviourMain::LoadLuaScript(const std::string& assetName) {
    return std::dynamic_pointer_cast<engine::TextAsset>(ResourcesManager::LoadMainAppResource(assetName));
}

bool LuaBehaviourMain::OnMessage(const std::string& method, const std::any& argument) {
    if (method == "Native_Callback") {
        // The pointer form of any_cast gives null instead of throwing when the argument holds
        // another type; the message still counts as handled and does not reach the base class.
        if (const std::string* value = std::any_cast<std::string>(&argument)) Native_Callback(*value);
        return true;
    }
    return LuaBehaviourBase::OnMessage(method, argument);
}

void LuaBehaviourMain::RegisterType() { engine::ComponentRegistry::Register<LuaBehaviourMain>("LuaBehaviourMain"); }

void LuaBehaviourMain::Bind(engine::lua::ClassBuilder<LuaBehaviourMain>& c) {
    c.Base<LuaBehaviourBase>();
    c.Method("Native_Callback", &LuaBehaviourMain::Native_Callback);
}
