/*
 * Relays the physics engine's 3D trigger callbacks to a Lua script. Setup stores one function
 * handle per message, and each callback hands its own handle and the other collider to the base's
 * Forward, so Setup has to run before the callbacks can reach the script.
 */
#pragma once
// Forwards OnTriggerEnter, OnTriggerStay, OnTriggerExit to the behaviour's instance, with the other collider.
#include <initializer_list>

#include "engine/physics/Collider.h"
#include "engine/physics/ContactHandlers.h"
#include "startup/lua/LuaBehaviourMessageBase.h"

class LuaTriggerBehaviour : public LuaBehaviourMessageBase, public engine::ITriggerHandler {
public:
    // Setup binds these same names from its own literals, so a rename has to be made in both
    // places.
    static constexpr std::initializer_list<const char*> FUNCTIONS = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    void Setup(LuaBehaviour* luaBehaviour) override;
    void OnTriggerEnter(engine::Collider* other) override { Forward(m_enter, other); }
    void OnTriggerStay(engine::Collider* other) override { Forward(m_stay, other); }
    void OnTriggerExit(engine::Collider* other) override { Forward(m_exit, other); }

private:
    engine::LuaFunction m_enter, m_stay, m_exit;
};
