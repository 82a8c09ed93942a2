/*
 * Setup runs the base's Setup first, then binds the script's three 2D trigger functions, whose
 * names end in 2D.
 */
#include "startup/lua/LuaTriggerBehaviour2D.h"

void LuaTriggerBehaviour2D::Setup(LuaBehaviour* luaBehaviour) {
    LuaBehaviourMessageBase::Setup(luaBehaviour);
    m_enter = BindFunction("OnTriggerEnter2D");
    m_stay = BindFunction("OnTriggerStay2D");
    m_exit = BindFunction("OnTriggerExit2D");
}
