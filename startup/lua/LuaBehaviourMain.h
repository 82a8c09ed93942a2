#pragma once
// The shell's script component: runs on the container host and loads scripts from the main-app package. It
// takes the native bridge's "Native_Callback" message and does nothing with it; it adds no physics forwarders.
#include <any>
#include <string>

#include "engine/lua/BindFwd.h"
#include "startup/lua/LuaBehaviourBase.h"

class LuaBehaviourMain : public LuaBehaviourBase {
public:
    void Native_Callback(const std::string& value) { (void)value; }
    bool OnMessage(const std::string& method, const std::any& argument) override;

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<LuaBehaviourMain>& c);

protected:
    std::shared_ptr<engine::LuaState> GetLuaEnv() override;
    std::shared_ptr<engine::TextAsset> LoadLuaScript(const std::string& assetName) override;
};
