/*
 * Looks up the 2D enter and exit handlers once, at setup, and passes each contact on as a shared
 * copy.
 */
#include "startup/lua/LuaCollisionBehaviour2D.h"

#include <memory>

#include "engine/physics/Collision2D.h"

void LuaCollisionBehaviour2D::Setup(LuaBehaviour* luaBehaviour) {
    // Must come first: BindFunction reads the behaviour stored by this call.
    LuaBehaviourMessageBase::Setup(luaBehaviour);
    m_enter = BindFunction("OnCollisionEnter2D");
    m_exit = BindFunction("OnCollisionExit2D");
}

void LuaCollisionBehaviour2D::OnCollisionEnter2D(const engine::Collision2D& collision) {
    Forward(m_enter, std::make_shared<engine::Collision2D>(collision));
}

void LuaCollisionBehaviour2D::OnCollisionExit2D(const engine::Collision2D& collision) {
    Forward(m_exit, std::make_shared<engine::Collision2D>(collision));
}
