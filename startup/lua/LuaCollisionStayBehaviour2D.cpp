/*
 * Binds the 2D stay handler at setup, so a function the script assigns later under that name is
 * not picked up.
 */
#include "startup/lua/LuaCollisionStayBehaviour2D.h"

#include <memory>

#include "engine/physics/Collision2D.h"

void LuaCollisionStayBehaviour2D::Setup(LuaBehaviour* luaBehaviour) {
    LuaBehaviourMessageBase::Setup(luaBehaviour);
    m_stay = BindFunction("OnCollisionStay2D");
}

void LuaCollisionStayBehaviour2D::OnCollisionStay2D(const engine::Collision2D& collision) {
    Forward(m_stay, std::make_shared<engine::Collision2D>(collision));
}
