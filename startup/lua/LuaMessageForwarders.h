#pragma once
// The six physics message forwarders, one per group of instance functions:
//   LuaTriggerBehaviour2D        OnTriggerEnter2D, OnTriggerStay2D, OnTriggerExit2D     the other 2D collider
//   LuaTriggerBehaviour          OnTriggerEnter, OnTriggerStay, OnTriggerExit           the other collider
//   LuaCollisionBehaviour2D      OnCollisionEnter2D, OnCollisionExit2D                  the 2D collision
//   LuaCollisionBehaviour        OnCollisionEnter, OnCollisionExit                      the collision
//   LuaCollisionStayBehaviour    OnCollisionStay                                        the collision
//   LuaCollisionStayBehaviour2D  OnCollisionStay2D                                      the 2D collision
#include <initializer_list>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactHandlers.h"
#include "startup/lua/LuaBehaviour.h"
#include "startup/lua/LuaBehaviourMessageBase.h"

class LuaTriggerBehaviour2D : public LuaBehaviourMessageBase, public engine::ITriggerHandler2D {
public:
    static constexpr std::initializer_list<const char*> FUNCTIONS = {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"};
    void Setup(LuaBehaviour* luaBehaviour) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override { Forward(m_enter, other); }
    void OnTriggerStay2D(engine::Collider2D* other) override { Forward(m_stay, other); }
    void OnTriggerExit2D(engine::Collider2D* other) override { Forward(m_exit, other); }

private:
    engine::LuaFunction m_enter, m_stay, m_exit;
};

class LuaTriggerBehaviour : public LuaBehaviourMessageBase, public engine::ITriggerHandler {
public:
    static constexpr std::initializer_list<const char*> FUNCTIONS = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    void Setup(LuaBehaviour* luaBehaviour) override;
    void OnTriggerEnter(engine::Collider* other) override { Forward(m_enter, other); }
    void OnTriggerStay(engine::Collider* other) override { Forward(m_stay, other); }
    void OnTriggerExit(engine::Collider* other) override { Forward(m_exit, other); }

private:
    engine::LuaFunction m_enter, m_stay, m_exit;
};

class LuaCollisionBehaviour2D : public LuaBehaviourMessageBase, public engine::ICollisionHandler2D {
public:
    static constexpr std::initializer_list<const char*> FUNCTIONS = {"OnCollisionEnter2D", "OnCollisionExit2D"};
    void Setup(LuaBehaviour* luaBehaviour) override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnCollisionExit2D(const engine::Collision2D& collision) override;

private:
    engine::LuaFunction m_enter, m_exit;
};

class LuaCollisionBehaviour : public LuaBehaviourMessageBase, public engine::ICollisionHandler {
public:
    static constexpr std::initializer_list<const char*> FUNCTIONS = {"OnCollisionEnter", "OnCollisionExit"};
    void Setup(LuaBehaviour* luaBehaviour) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

private:
    engine::LuaFunction m_enter, m_exit;
};

class LuaCollisionStayBehaviour : public LuaBehaviourMessageBase, public engine::ICollisionHandler {
public:
    static constexpr std::initializer_list<const char*> FUNCTIONS = {"OnCollisionStay"};
    void Setup(LuaBehaviour* luaBehaviour) override;
    void OnCollisionStay(const engine::Collision& collision) override;

private:
    engine::LuaFunction m_stay;
};

class LuaCollisionStayBehaviour2D : public LuaBehaviourMessageBase, public engine::ICollisionHandler2D {
public:
    static constexpr std::initializer_list<const char*> FUNCTIONS = {"OnCollisionStay2D"};
    void Setup(LuaBehaviour* luaBehaviour) override;
    void OnCollisionStay2D(const engine::Collision2D& collision) override;

private:
    engine::LuaFunction m_stay;
};

template <class A>
void LuaBehaviourMessageBase::Forward(const engine::LuaFunction& fn, const A& argument) const {
    if (LuaBehaviour* b = mLuaBehaviour.Get()) b->CallInstance(fn, argument);
}

// Registers the six by name.
void RegisterLuaMessageForwarders();
