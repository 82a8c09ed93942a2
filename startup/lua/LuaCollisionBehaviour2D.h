#pragma once
// Forwards OnCollisionEnter2D, OnCollisionExit2D to the behaviour's instance, with a copy of the 2D collision.
#include <initializer_list>

#include "engine/physics/ContactHandlers.h"
#include "startup/lua/LuaBehaviourMessageBase.h"

class LuaCollisionBehaviour2D : public LuaBehaviourMessageBase, public engine::ICollisionHandler2D {
public:
    static constexpr std::initializer_list<const char*> FUNCTIONS = {"OnCollisionEnter2D", "OnCollisionExit2D"};
    void Setup(LuaBehaviour* luaBehaviour) override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnCollisionExit2D(const engine::Collision2D& collision) override;

private:
    engine::LuaFunction m_enter, m_exit;
};
