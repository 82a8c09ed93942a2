#pragma once
// Calls a host's per-frame Lua globals: `Update(deltaTime, unscaledDeltaTime)` every frame, `LateUpdate()`
// after all updates and `FixedUpdate(fixedDeltaTime)` on every fixed step. The functions are those the
// globals held when bound; a failing call is logged and tried again next time.
#include <memory>

#include "engine/lua/LuaRef.h"
#include "engine/scene/Component.h"

namespace engine {
class LuaState;
}

class LuaUpdater : public engine::Component {
public:
    engine::LuaFunction luaUpdate;
    engine::LuaFunction luaLateUpdate;
    engine::LuaFunction luaFixedUpdate;

    void OnInit(const engine::LuaState& luaEnv);
    void Restart(const engine::LuaState& luaEnv);
    void OnDispose();

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    static void RegisterType();
};
