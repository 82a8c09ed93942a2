#pragma once
// The six physics message forwarders, one per group of instance functions:
//   LuaTriggerBehaviour2D        OnTriggerEnter2D, OnTriggerStay2D, OnTriggerExit2D     the other 2D collider
//   LuaTriggerBehaviour          OnTriggerEnter, OnTriggerStay, OnTriggerExit           the other collider
//   LuaCollisionBehaviour2D      OnCollisionEnter2D, OnCollisionExit2D                  the 2D collision
//   LuaCollisionBehaviour        OnCollisionEnter, OnCollisionExit                      the collision
//   LuaCollisionStayBehaviour    OnCollisionStay                                        the collision
//   LuaCollisionStayBehaviour2D  OnCollisionStay2D                                      the 2D collision
#include "startup/lua/LuaCollisionBehaviour.h"
#include "startup/lua/LuaCollisionBehaviour2D.h"
#include "startup/lua/LuaCollisionStayBehaviour.h"
#include "startup/lua/LuaCollisionStayBehaviour2D.h"
#include "startup/lua/LuaTriggerBehaviour.h"
#include "startup/lua/LuaTriggerBehaviour2D.h"

// Registers the six by name.
void RegisterLuaMessageForwarders();
