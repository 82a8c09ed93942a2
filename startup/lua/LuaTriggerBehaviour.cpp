/*
 * Setup runs the base's Setup first, then binds the script's three 3D trigger functions by name.
 */
#include "startup/lua/LuaTriggerBehaviour.h"

void LuaTriggerBehaviour::Setup(LuaBehaviour* luaBehaviour) {
    LuaBehaviourMessageBase::Setup(luaBehaviour);
    m_enter = BindFunction("OnTriggerEnter");
    m_stay = BindFunction("OnTriggerStay");
    m_exit = BindFunction("OnTriggerExit");
}
