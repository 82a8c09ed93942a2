#pragma once
// A scene component that runs one Lua class script: when it awakes it runs the script in an environment of its
// own (reads fall back to the globals, writes stay there), makes an instance with the class's "New", hands it
// the component ("this") and the injections, and then forwards the life-cycle messages to the instance's
// functions. "Delete" runs before "OnDestroy". A class without "New" or "Delete", or whose "New" answers no
// table, is logged with the script's name and nothing is bound. An error inside a called Lua function is logged
// with its traceback and the frame goes on. Main thread only.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/TextAsset.h"
#include "engine/lua/BindFwd.h"
#include "engine/lua/LuaRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "startup/lua/Injection.h"
#include "startup/lua/SceneInjections.h"

namespace engine {
class LuaState;
}

class LuaBehaviourBase : public engine::Component {
public:
    std::shared_ptr<engine::TextAsset> luaScript;
    engine::Ref<SceneInjections> sceneInjections;
    std::vector<Injection> injections;

    std::shared_ptr<engine::LuaState> luaEnv;
    engine::LuaFunction luaAwake, luaStart, luaOnDestroy, luaOnEnable, luaOnDisable, luaEnterForeground,
        luaEnterBackground;
    engine::LuaFunction luaApplicationFoucs;
    engine::LuaTable scriptEnv;
    engine::LuaTable returnScriptEnv;
    bool isManualSetScript = false;

    template <class V>
    void VisitFields(V& v) {
        v("luaScript", luaScript);
        v("sceneInjections", sceneInjections);
        v("injections", injections);
    }

    void SetScript(const std::string& assetName);
    engine::LuaTable GetTable() const { return returnScriptEnv; }
    void AnimationCallback(const std::string& functionName);
    void ApplicationDidEnterBackground();
    void ApplicationWillEnterForeground();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnApplicationFocus(bool focus) override;
    void OnDestroy() override;
    bool OnMessage(const std::string& method, const std::any& argument) override;

    // Calls fn(instance, args...) when bound; a Lua error is logged with its traceback.
    template <class... A>
    void CallInstance(const engine::LuaFunction& fn, const A&... args) const {
        if (!fn.IsValid()) return;
        ReportFailure(fn.Call(returnScriptEnv, args...));
    }

    static void Bind(engine::lua::ClassBuilder<LuaBehaviourBase>& c);

protected:
    virtual std::shared_ptr<engine::LuaState> GetLuaEnv();
    virtual void CheckBundleManager() {}
    virtual void SetMessager() {}
    virtual std::shared_ptr<engine::TextAsset> LoadLuaScript(const std::string& assetName);

    void StartScript();
    void ReportFailure(const engine::LuaCallResult& r) const;

private:
    void SetInjections(const engine::LuaTable& target);
    void BindInstance();
    std::string ScriptName() const { return luaScript ? luaScript->name : std::string(); }
};
