/*
 * Links a forwarder to its behaviour and looks up script functions in that behaviour's instance
 * table; until Setup has stored a behaviour, each lookup gives an empty function.
 */
#include "startup/lua/LuaBehaviourMessageBase.h"

#include "engine/lua/ClassBuilder.h"
#include "startup/lua/LuaBehaviour.h"

void LuaBehaviourMessageBase::Setup(LuaBehaviour* luaBehaviour) { mLuaBehaviour = luaBehaviour; }

engine::LuaFunction LuaBehaviourMessageBase::BindFunction(const char* name) const {
    LuaBehaviour* b = mLuaBehaviour.Get();
    if (!b || !b->returnScriptEnv.IsValid()) return {};
    // A name the script lacks becomes an empty function, which CallInstance skips.
    return b->returnScriptEnv.Get<engine::LuaFunction>(name).value_or(engine::LuaFunction());
}

void LuaBehaviourMessageBase::Bind(engine::lua::ClassBuilder<LuaBehaviourMessageBase>& c) {
    c.Base<engine::Component>();
    c.Method("Setup", &LuaBehaviourMessageBase::Setup);
    c.Property("mLuaBehaviour", [](const LuaBehaviourMessageBase& m) { return m.mLuaBehaviour.Get(); });
}
