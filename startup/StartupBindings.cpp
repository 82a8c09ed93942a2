/*
 * Holds two hand-kept lists for the start-up layer: the classes put into the script class list,
 * and the component types made creatable by name. The lists are independent and differ on purpose
 * of use: a class may be visible to scripts without being registered here, as Injection is, or
 * registered without being visible, as GameLaunch is. A new class has to be entered in each list
 * it needs.
 */
#include "startup/StartupBindings.h"

#include "engine/lua/ClassList.h"
#include "startup/lua/EngineObjectExtention.h"
#include "startup/lua/Injection.h"
#include "startup/lua/LuaBehaviour.h"
#include "startup/lua/LuaBehaviourMain.h"
#include "startup/lua/LuaBehaviourMessageBase.h"
#include "startup/lua/LuaEnvStarter.h"
#include "startup/lua/LuaExtensions.h"
#include "startup/lua/LuaManager.h"
#include "startup/lua/LuaManagerMain.h"
#include "startup/lua/LuaMessageForwarders.h"
#include "startup/lua/LuaUpdater.h"
#include "startup/lua/MapDebugDraw.h"
#include "startup/lua/PathDebugDraw.h"
#include "startup/lua/PromiseFrameAdapter.h"
#include "startup/lua/SceneInjections.h"
// On-screen log windows
#include "startup/devtools/ConsoleLogWindow.h"
#include "startup/devtools/Daddy.h"
#include "startup/devtools/FPSCounter.h"
#include "startup/devtools/TextMover.h"
// Start-up sequence
#include "startup/boot/GameCommonManager.h"
#include "startup/boot/GameLaunch.h"
#include "startup/boot/GameManager.h"
#include "startup/boot/StaticSplash.h"

void AddStartupClasses(engine::lua::ClassList& classes) {
    // The string is the name scripts use and is separate from the C++ name, so changing it breaks
    // the scripts that refer to it.
    classes.Add<LuaManager>("LuaManager");
    classes.Add<LuaManagerMain>("LuaManagerMain");
    // Members are listed one by one, so a new ValueType enumerator does not reach scripts through
    // this list until it gets its own entry.
    classes.Enum("ValueType", {engine::lua::EnumMember("FloatValue", ValueType::FloatValue),
                               engine::lua::EnumMember("IntValue", ValueType::IntValue),
                               engine::lua::EnumMember("StringValue", ValueType::StringValue),
                               engine::lua::EnumMember("Vector2Value", ValueType::Vector2Value),
                               engine::lua::EnumMember("Vector3Value", ValueType::Vector3Value),
                               engine::lua::EnumMember("AtlasValue", ValueType::AtlasValue),
                               engine::lua::EnumMember("AniCurveValue", ValueType::AniCurveValue),
                               engine::lua::EnumMember("ObjectValue", ValueType::ObjectValue),
                               engine::lua::EnumMember("ListObjectValue", ValueType::ListObjectValue)});
    classes.Add<Injection>("Injection");
    classes.Add<SceneInjections>("SceneInjections");
    classes.Add<LuaBehaviourBase>("LuaBehaviourBase");
    classes.Add<LuaBehaviour>("LuaBehaviour");
    classes.Add<LuaBehaviourMain>("LuaBehaviourMain");
    classes.Add<LuaBehaviourMessageBase>("LuaBehaviourMessageBase");
    classes.Add<PromiseFrameAdapter>("PromiseFrameAdapter");
    classes.Add<EngineObjectExtention>("EngineObjectExtention");
    classes.Add<LuaExtensions>("LuaExtensions");
    // On-screen log windows
    classes.Add<ConsoleLogWindow>("ConsoleLogWindow");
    // Start-up sequence
    classes.Add<StaticSplash>("StaticSplash");
    classes.Add<GameManager>("GameManager");
    classes.Add<GameCommonManager>("GameCommonManager");
}

void RegisterStartupTypes() {
    // The initialiser of a function-local static runs once, even when several threads arrive
    // together, and later calls skip the whole block. Should a registration throw, the static
    // stays uninitialised and the next call runs the block again from the top.
    static const bool registered = [] {
        LuaEnvStarter::RegisterType();
        LuaUpdater::RegisterType();
        LuaManager::RegisterType();
        LuaManagerMain::RegisterType();
        SceneInjections::RegisterType();
        LuaBehaviour::RegisterType();
        LuaBehaviourMain::RegisterType();
        // The forwarders are registered through one free function instead of a RegisterType call
        // per class in this list.
        RegisterLuaMessageForwarders();
        MapDebugDraw::RegisterType();
        PathDebugDraw::RegisterType();
        // On-screen log windows
        ConsoleLogWindow::RegisterType();
        Daddy::RegisterType();
        FPSCounter::RegisterType();
        TextMover::RegisterType();
        // Start-up sequence
        StaticSplash::RegisterType();
        GameManager::RegisterType();
        GameCommonManager::RegisterType();
        GameLaunch::RegisterType();
        // The value only gives the static something to hold; the work is in the calls above.
        return true;
    }();
    (void)registered;
}
