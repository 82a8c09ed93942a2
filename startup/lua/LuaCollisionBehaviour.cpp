/*
 * Looks up the enter and exit handlers once, at setup, and passes each contact on as a shared
 * copy.
 */
#include "startup/lua/LuaCollisionBehaviour.h"

#include <memory>

#include "engine/physics/Collision.h"

void LuaCollisionBehaviour::Setup(LuaBehaviour* luaBehaviour) {
    // Must come first: BindFunction reads the behaviour that this call stores.
    LuaBehaviourMessageBase::Setup(luaBehaviour);
    m_enter = BindFunction("OnCollisionEnter");
    m_exit = BindFunction("OnCollisionExit");
}

void LuaCollisionBehaviour::OnCollisionEnter(const engine::Collision& collision) {
    Forward(m_enter, std::make_shared<engine::Collision>(collision));
}

void LuaCollisionBehaviour::OnCollisionExit(const engine::Collision& collision) {
    Forward(m_exit, std::make_shared<engine::Collision>(collision));
}
