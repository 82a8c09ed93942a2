#include "startup/lua/LuaMessageForwarders.h"

#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Collision2D.h"
#include "engine/scene/ComponentRegistry.h"
#include "startup/lua/LuaBehaviour.h"

void LuaTriggerBehaviour2D::Setup(LuaBehaviour* luaBehaviour) {
    LuaBehaviourMessageBase::Setup(luaBehaviour);
    m_enter = BindFunction("OnTriggerEnter2D");
    m_stay = BindFunction("OnTriggerStay2D");
    m_exit = BindFunction("OnTriggerExit2D");
}

void LuaTriggerBehaviour::Setup(LuaBehaviour* luaBehaviour) {
    LuaBehaviourMessageBase::Setup(luaBehaviour);
    m_enter = BindFunction("OnTriggerEnter");
    m_stay = BindFunction("OnTriggerStay");
    m_exit = BindFunction("OnTriggerExit");
}

void LuaCollisionBehaviour2D::Setup(LuaBehaviour* luaBehaviour) {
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

void LuaCollisionBehaviour::Setup(LuaBehaviour* luaBehaviour) {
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

void LuaCollisionStayBehaviour::Setup(LuaBehaviour* luaBehaviour) {
    LuaBehaviourMessageBase::Setup(luaBehaviour);
    m_stay = BindFunction("OnCollisionStay");
}
void LuaCollisionStayBehaviour::OnCollisionStay(const engine::Collision& collision) {
    Forward(m_stay, std::make_shared<engine::Collision>(collision));
}

void LuaCollisionStayBehaviour2D::Setup(LuaBehaviour* luaBehaviour) {
    LuaBehaviourMessageBase::Setup(luaBehaviour);
    m_stay = BindFunction("OnCollisionStay2D");
}
void LuaCollisionStayBehaviour2D::OnCollisionStay2D(const engine::Collision2D& collision) {
    Forward(m_stay, std::make_shared<engine::Collision2D>(collision));
}

void RegisterLuaMessageForwarders() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<LuaTriggerBehaviour2D>("LuaTriggerBehaviour2D");
    ComponentRegistry::Register<LuaTriggerBehaviour>("LuaTriggerBehaviour");
    ComponentRegistry::Register<LuaCollisionBehaviour2D>("LuaCollisionBehaviour2D");
    ComponentRegistry::Register<LuaCollisionBehaviour>("LuaCollisionBehaviour");
    ComponentRegistry::Register<LuaCollisionStayBehaviour>("LuaCollisionStayBehaviour");
    ComponentRegistry::Register<LuaCollisionStayBehaviour2D>("LuaCollisionStayBehaviour2D");
}
