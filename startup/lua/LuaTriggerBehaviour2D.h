/*
 * Relays the physics engine's 2D trigger callbacks to a Lua script. Setup stores one function
 * handle per message, and each callback hands its own handle and the other collider to the base's
 * Forward, so Setup has to run before the callbacks can reach the script.
 */
#pragma once
// Forwards OnTriggerEnter2D, OnTriggerStay2D, OnTriggerExit2D to the behaviour's instance, with the other 2D collider.
#include <initializer_list>

#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactHandlers.h"
#include "startup/lua/LuaBehaviourMessageBase.h"

class LuaTriggerBehaviour2D : public LuaBehaviourMessageBase, public engine::ITriggerHandler2D {
public:
    // Setup repeats these names as literals, so the two lists must be changed together.
    static constexpr std::initializer_list<const char*> FUNCTIONS = {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"};
    void Setup(LuaBehaviour* luaBehaviour) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override { Forward(m_enter, other); }
    void OnTriggerStay2D(engine::Collider2D* other) override { Forward(m_stay, other); }
    void OnTriggerExit2D(engine::Collider2D* other) override { Forward(m_exit, other); }

private:
    engine::LuaFunction m_enter, m_stay, m_exit;
};
