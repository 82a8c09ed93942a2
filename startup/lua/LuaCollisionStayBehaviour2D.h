#pragma once
// Forwards OnCollisionStay2D to the behaviour's instance, with a copy of the 2D collision.
#include <initializer_list>

#include "engine/physics/ContactHandlers.h"
#include "startup/lua/LuaBehaviourMessageBase.h"

class LuaCollisionStayBehaviour2D : public LuaBehaviourMessageBase, public engine::ICollisionHandler2D {
public:
    static constexpr std::initializer_list<const char*> FUNCTIONS = {"OnCollisionStay2D"};
    void Setup(LuaBehaviour* luaBehaviour) override;
    void OnCollisionStay2D(const engine::Collision2D& collision) override;

private:
    engine::LuaFunction m_stay;
};
