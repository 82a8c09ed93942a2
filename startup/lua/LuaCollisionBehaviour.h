#pragma once
// Forwards OnCollisionEnter, OnCollisionExit to the behaviour's instance, with a copy of the collision.
#include <initializer_list>

#include "engine/physics/ContactHandlers.h"
#include "startup/lua/LuaBehaviourMessageBase.h"

class LuaCollisionBehaviour : public LuaBehaviourMessageBase, public engine::ICollisionHandler {
public:
    static constexpr std::initializer_list<const char*> FUNCTIONS = {"OnCollisionEnter", "OnCollisionExit"};
    void Setup(LuaBehaviour* luaBehaviour) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

private:
    engine::LuaFunction m_enter, m_exit;
};
