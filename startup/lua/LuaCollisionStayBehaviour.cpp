/*
 * Binds the stay handler at setup, so a function the script assigns later under that name is not
 * picked up.
 */
#include "startup/lua/LuaCollisionStayBehaviour.h"

#include <memory>

#include "engine/physics/Collision.h"

void LuaCollisionStayBehaviour::Setup(LuaBehaviour* luaBehaviour) {
    LuaBehaviourMessageBase::Setup(luaBehaviour);
    m_stay = BindFunction("OnCollisionStay");
}

void LuaCollisionStayBehaviour::OnCollisionStay(const engine::Collision& collision) {
    Forward(m_stay, std::make_shared<engine::Collision>(collision));
}
