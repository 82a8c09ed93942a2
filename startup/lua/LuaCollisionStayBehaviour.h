#pragma once
// Forwards OnCollisionStay to the behaviour's instance, with a copy of the collision.
#include <initializer_list>

#include "engine/physics/ContactHandlers.h"
#include "startup/lua/LuaBehaviourMessageBase.h"

class LuaCollisionStayBehaviour : public LuaBehaviourMessageBase, public engine::ICollisionHandler {
public:
    static constexpr std::initializer_list<const char*> FUNCTIONS = {"OnCollisionStay"};
    void Setup(LuaBehaviour* luaBehaviour) override;
    void OnCollisionStay(const engine::Collision& collision) override;

private:
    engine::LuaFunction m_stay;
};
