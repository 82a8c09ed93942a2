#pragma once
// The generic Lua host: a component singleton of the concrete host type T that owns one interpreter. Built on
// first use: it instantiates the built-in template "LuaEnvStarter" (which arms the class hook), creates the
// interpreter with the host's module loader, requires "CommonMain", binds the per-frame globals, requires
// "GameMain" and runs "GameMain.Start()". Every frame it ticks the interpreter, with a full collection on
// frames whose count is a multiple of 100; it reports scene loads and the application's quit to "GameMain".
// `CurrentGameFolder` and `HasGameStart` exist once per host type and belong to the running engine.
//
// The interpreter is shared with the script components that run in it; once closed (Dispose, a rebuild) every
// handle into it is a harmless no-op.
#include <memory>
#include <string>
#include <vector>

#include "core/bridge/BridgeState.h"
#include "core/services/ComponentSingleton.h"
#include "engine/assets/Resources.h"
#include "engine/lua/LiveInterpreters.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/serial/Template.h"
#include "startup/lua/LuaClassHook.h"
#include "startup/lua/LuaEnvStarter.h"
#include "startup/lua/LuaHostSteps.h"
#include "startup/lua/LuaUpdater.h"

template <class T>
class LuaBaseManager : public ComponentSingleton<T> {
public:
    static constexpr const char* commonMainScriptName = luahost::COMMON_MAIN;
    static constexpr const char* gameMainScriptName = luahost::GAME_MAIN;
    static constexpr const char* frameworkPathFolder = luahost::FRAMEWORK_PATH_FOLDER;
    static constexpr int FULL_COLLECT_FRAMES = 100;

    std::shared_ptr<engine::LuaState> luaEnv;
    engine::Ref<LuaUpdater> luaUpdater;

    static std::string CurrentGameFolder() { return Fields().currentGameFolder; }
    static void SetCurrentGameFolder(const std::string& folder) { Fields().currentGameFolder = folder; }
    static bool HasGameStart() { return Fields().hasGameStart; }
    static void SetHasGameStart(bool started) { Fields().hasGameStart = started; }
    // "Assets/Game/" + CurrentGameFolder + "/LuaScripts/".
    static std::string gamePathFolder() { return "Assets/Game/" + CurrentGameFolder() + "/LuaScripts/"; }

    void SafeDoString(const std::string& text, bool isLoggingError = true) {
        luahost::SafeDoString(luaEnv.get(), text, isLoggingError);
    }
    void LoadScript(const std::string& scriptName) { SafeDoString("require('" + scriptName + "')", true); }
    void ReloadScript(const std::string& scriptName) {
        SafeDoString("package.loaded['" + scriptName + "'] = nil", true);
        LoadScript(scriptName);
    }
    // The current interpreter; none while closed.
    std::shared_ptr<engine::LuaState> GetLuaEnv() const { return luaEnv; }

    // Closes and rebuilds the interpreter and starts the contract again; the scene-loaded subscription stays.
    void Restart() {
        Dispose();
        InitLuaEnv();
        OnInit();
        StartGame();
    }

    void Update() override {
        RetireClosed();
        if (!luaEnv || !luaEnv->IsOpen()) return;
        luaEnv->Tick();
        if (engine::Time::frameCount() % FULL_COLLECT_FRAMES == 0) luaEnv->FullCollect();
    }

    void OnApplicationQuit() override {
        if (!luaEnv || !luaEnv->IsOpen() || !HasGameStart()) return;
        Unsubscribe();
        SafeDoString("GameMain.OnApplicationQuit()", false);
    }

protected:
    void Awake() override {
        if (auto starter = engine::Resources::Load<engine::Template>(LuaEnvStarter::TEMPLATE_NAME))
            engine::Instantiate(*starter);
        else
            engine::Log::Error("You haven't generated Lua binding classes!!!");
        ComponentSingleton<T>::Awake();
    }

    void Init() override {
        InitLuaEnv();
        OnInit();
        StartGame();
        Subscribe();
    }

    // Closes the interpreter; when closing fails (the interpreter is inside one of its own calls) the host keeps
    // it and closes it on a later frame.
    void Dispose() override {
        if (LuaUpdater* u = luaUpdater.Get()) u->OnDispose();
        if (!luaEnv) return;
        if (luahost::TryClose(*luaEnv)) luaEnv.reset();
    }

    void OnDestroy() override {
        Unsubscribe();
        ComponentSingleton<T>::OnDestroy();
    }

    // The module loader of this host; none in the base.
    virtual engine::LuaModuleLoader GetCustomLoader() { return {}; }

    void InitLuaEnv() {
        if (luaEnv && luaEnv->IsOpen()) m_retired.push_back(luaEnv);
        luaEnv = std::make_shared<engine::LuaState>();
        // Known to the engine, so that parts freeing memory can collect its garbage too.
        engine::Runtime::Get().Service<engine::lua::LiveInterpreters>().Add(*luaEnv);
        SetHasGameStart(false);
        LuaClassHook::Prepare(*luaEnv);
        if (engine::LuaModuleLoader loader = GetCustomLoader()) luaEnv->AddModuleLoader(std::move(loader));
    }

    void OnInit() {
        if (!luaEnv) return;
        LoadScript(commonMainScriptName);
        LuaUpdater* u = this->gameObject()->template GetComponent<LuaUpdater>();
        if (!u) u = this->gameObject()->template AddComponent<LuaUpdater>();
        luaUpdater = u;
        u->OnInit(*luaEnv);
    }

    void StartGame() {
        if (!luaEnv) return;
        LoadScript(gameMainScriptName);
        SafeDoString("GameMain.Start()", false);
        SetHasGameStart(true);
    }

private:
    struct HostFields {
        std::string currentGameFolder;
        bool hasGameStart = false;
    };
    static HostFields& Fields() { return BridgeState<HostFields>::Get(); }

    void Subscribe() {
        engine::Runtime* rt = engine::Runtime::Current();
        if (!rt || m_sceneLoadedId) return;
        engine::Ref<T> self(static_cast<T*>(this));
        m_sceneLoadedId = rt->Scenes().sceneLoaded.Add([self](engine::Scene scene, engine::LoadSceneMode) {
            if (T* host = self.Get()) host->OnSceneLoaded(scene.name());
        });
    }
    void Unsubscribe() {
        engine::Runtime* rt = engine::Runtime::Current();
        if (rt && m_sceneLoadedId) rt->Scenes().sceneLoaded.RemoveById(m_sceneLoadedId);
        m_sceneLoadedId = 0;
    }
    void OnSceneLoaded(const std::string& sceneName) {
        if (!luaEnv || !luaEnv->IsOpen() || !HasGameStart()) return;
        luahost::CallLevelWasLoaded(luaEnv.get(), sceneName);
    }
    // Interpreters replaced while they could not close are closed once they can.
    void RetireClosed() {
        std::erase_if(m_retired, [](const std::shared_ptr<engine::LuaState>& s) { return luahost::TryClose(*s); });
    }

    int m_sceneLoadedId = 0;
    std::vector<std::shared_ptr<engine::LuaState>> m_retired;
};
