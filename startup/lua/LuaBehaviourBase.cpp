/*
 * Runs one Lua class instance on behalf of a scene component. StartScript, reached from Awake or
 * SetScript, runs the script in an environment of its own, takes the class table it returns, calls
 * New and keeps the instance in returnScriptEnv. BindInstance then caches the instance's lifecycle
 * functions, which the engine's callbacks reach through CallInstance. OnDestroy calls Delete and
 * then the script's OnDestroy before it lets go of the handles. A start that stops part way leaves
 * the cached functions unset.
 */
#include "startup/lua/LuaBehaviourBase.h"

#include <lua.hpp>

#include "engine/lua/ClassBuilder.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"
#include "packages/loading/ResourcesManager.h"
#include "startup/lua/LuaManager.h"

std::shared_ptr<engine::LuaState> LuaBehaviourBase::GetLuaEnv() {
    LuaManager* host = LuaManager::Instance();
    return host ? host->GetLuaEnv() : nullptr;
}

// An asset that is not a TextAsset gives null, which SetScript reports as a bad path.
std::shared_ptr<engine::TextAsset> LuaBehaviourBase::LoadLuaScript(const std::string& assetName) {
    return std::dynamic_pointer_cast<engine::TextAsset>(ResourcesManager::LoadByRelativePath(assetName));
}

void LuaBehaviourBase::ReportFailure(const engine::LuaCallResult& r) const {
    if (r.ok) return;
    engine::Log::Error("Lua error in " + ScriptName() + " (" + gameObject()->name + "): " + r.error + "\n" + r.traceback,
                       this);
}

// Later writes win: a shared scene variable replaces an own injection of the same name.
void LuaBehaviourBase::SetInjections(const engine::LuaTable& target) {
    target.Set("this", this);
    for (const Injection& i : injections) target.Set(i.name, i);
    if (SceneInjections* shared = sceneInjections.Get())
        for (const Injection& i : shared->variables) target.Set(i.name, i);
}

void LuaBehaviourBase::StartScript() {
    // A non-null luaEnv is what SetScript takes as started; with no interpreter it stays null, and
    // a later SetScript can still start the script.
    luaEnv = GetLuaEnv();
    if (!luaEnv || !luaEnv->IsOpen() || !luaScript) return;
    lua_State* L = luaEnv->Raw();
    // Names missing from scriptEnv are looked up in the globals, while the script's own global
    // assignments stay in scriptEnv and do not reach other scripts.
    scriptEnv = luaEnv->NewTable();
    {
        engine::LuaTable meta = luaEnv->NewTable();
        meta.Set("__index", luaEnv->Globals());
        scriptEnv.Push(L);
        meta.Push(L);
        // This pops meta, and the pop below removes scriptEnv, so the stack ends at its old
        // height.
        lua_setmetatable(L, -2);
        lua_pop(L, 1);
    }
    // Must precede DoString, so that the chunk's top-level code can already read the injected
    // values.
    SetInjections(scriptEnv);
    CheckBundleManager();
    engine::LuaCallResult chunk = luaEnv->DoString(luaScript->bytes(), luaScript->name, scriptEnv);
    if (!chunk.ok) {
        ReportFailure(chunk);
        return;
    }
    if (chunk.values.empty()) {
        engine::Log::Error("Not table returned! :" + gameObject()->name + "  ->  " + luaScript->name, this);
        return;
    }
    engine::LuaTable cls(chunk.First());
    engine::LuaFunction create = cls.IsValid() ? cls.Get<engine::LuaFunction>("New").value_or(engine::LuaFunction())
                                               : engine::LuaFunction();
    // OnDestroy relies on Delete, so a class without it is refused before an instance is made.
    bool hasDelete = cls.IsValid() && cls.Get<engine::LuaFunction>("Delete").value_or(engine::LuaFunction()).IsValid();
    if (!create.IsValid() || !hasDelete) {
        engine::Log::Error("The class of " + luaScript->name + " (" + gameObject()->name +
                               ") needs the functions New and Delete",
                           this);
        return;
    }
    returnScriptEnv = cls;
    engine::LuaCallResult made = create.Call();
    engine::LuaTable instance(made.First());
    if (!made.ok || !instance.IsValid()) {
        // Cleared so that OnDestroy does not call Delete on the class, which was held here while
        // New ran.
        returnScriptEnv = engine::LuaTable();
        if (!made.ok) ReportFailure(made);
        engine::Log::Error("New of " + luaScript->name + " (" + gameObject()->name + ") answered no table", this);
        return;
    }
    returnScriptEnv = instance;
    // The instance gets the values only after New; inside New a script reads them from its
    // environment.
    SetInjections(instance);
    BindInstance();
    SetMessager();
    CallInstance(luaAwake);
}

// Looks the functions up once, before Awake is called: an absent one becomes an empty handle, and
// one that the script assigns later, for example in Awake, is not picked up.
void LuaBehaviourBase::BindInstance() {
    auto fn = [this](const char* name) {
        return returnScriptEnv.Get<engine::LuaFunction>(name).value_or(engine::LuaFunction());
    };
    luaAwake = fn("Awake");
    luaStart = fn("Start");
    luaOnDestroy = fn("OnDestroy");
    luaEnterBackground = fn("ApplicationDidEnterBackground");
    luaEnterForeground = fn("ApplicationWillEnterForeground");
    luaApplicationFoucs = fn("OnApplicationFocus");
    luaOnEnable = fn("OnEnable");
    luaOnDisable = fn("OnDisable");
}

void LuaBehaviourBase::SetScript(const std::string& assetName) {
    luaScript = LoadLuaScript(assetName);
    const bool started = luaEnv != nullptr;
    if (started) {
        engine::Log::Error("the script was setup!Don't set again", this);
        return;
    }
    if (!luaScript) {
        engine::Log::Error("your script path is error!please check filepath : " + assetName, this);
        return;
    }
    // Set before StartScript so that the component's Awake and Start skip the script; its Start is
    // called here at once instead.
    isManualSetScript = true;
    StartScript();
    CallInstance(luaStart);
}

// Looks the name up at each call, so unlike the cached functions it also finds one assigned after
// the start.
void LuaBehaviourBase::AnimationCallback(const std::string& functionName) {
    if (!returnScriptEnv.IsValid()) return;
    if (auto fn = returnScriptEnv.Get<engine::LuaFunction>(functionName)) CallInstance(*fn);
}

void LuaBehaviourBase::ApplicationDidEnterBackground() { CallInstance(luaEnterBackground); }
void LuaBehaviourBase::ApplicationWillEnterForeground() { CallInstance(luaEnterForeground); }

void LuaBehaviourBase::Awake() {
    if (luaScript && !isManualSetScript) StartScript();
}

void LuaBehaviourBase::OnEnable() { CallInstance(luaOnEnable); }
void LuaBehaviourBase::OnDisable() { CallInstance(luaOnDisable); }

void LuaBehaviourBase::Start() {
    if (!isManualSetScript) CallInstance(luaStart);
}

void LuaBehaviourBase::OnApplicationFocus(bool focus) { CallInstance(luaApplicationFoucs, focus); }

// Delete runs before the script's OnDestroy, both while scriptEnv is still held.
void LuaBehaviourBase::OnDestroy() {
    if (returnScriptEnv.IsValid())
        if (auto del = returnScriptEnv.Get<engine::LuaFunction>("Delete")) CallInstance(*del);
    CallInstance(luaOnDestroy);
    luaOnDestroy = engine::LuaFunction();
    luaStart = engine::LuaFunction();
    scriptEnv.Release();
    injections.clear();
}

bool LuaBehaviourBase::OnMessage(const std::string& method, const std::any& argument) {
    if (method == "ApplicationDidEnterBackground") {
        ApplicationDidEnterBackground();
        return true;
    }
    if (method == "ApplicationWillEnterForeground") {
        ApplicationWillEnterForeground();
        return true;
    }
    if (method == "AnimationCallback") {
        // An argument that is not a std::string calls nothing, yet the message still counts as
        // handled.
        if (const std::string* name = std::any_cast<std::string>(&argument)) AnimationCallback(*name);
        return true;
    }
    return engine::Component::OnMessage(method, argument);
}

void LuaBehaviourBase::Bind(engine::lua::ClassBuilder<LuaBehaviourBase>& c) {
    c.Base<engine::Component>();
    c.Method("SetScript", &LuaBehaviourBase::SetScript);
    c.Method("GetTable", &LuaBehaviourBase::GetTable);
    c.Method("AnimationCallback", &LuaBehaviourBase::AnimationCallback);
    c.Method("ApplicationDidEnterBackground", &LuaBehaviourBase::ApplicationDidEnterBackground);
    c.Method("ApplicationWillEnterForeground", &LuaBehaviourBase::ApplicationWillEnterForeground);
    c.Field("luaScript", &LuaBehaviourBase::luaScript);
    c.Property("sceneInjections", [](const LuaBehaviourBase& b) { return b.sceneInjections.Get(); },
               [](LuaBehaviourBase& b, SceneInjections* s) { b.sceneInjections = s; });
    c.Field("injections", &LuaBehaviourBase::injections);
    c.Field("scriptEnv", &LuaBehaviourBase::scriptEnv);
    c.Field("returnScriptEnv", &LuaBehaviourBase::returnScriptEnv);
}
