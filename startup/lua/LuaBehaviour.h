#pragma once
// The sub-game's script component: runs on the sub-game host, warns when a script starts while the sub-game
// package is not ready (bundle loads only), and adds a physics message forwarder for each group of trigger or
// collision functions the instance defines.
#include "engine/lua/BindFwd.h"
#include "startup/lua/LuaBehaviourBase.h"

class LuaBehaviour : public LuaBehaviourBase {
public:
    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<LuaBehaviour>& c);

protected:
    void CheckBundleManager() override;
    void SetMessager() override;
};
