#pragma once
// The interpreter wrapper and the binding layer in one include: LuaState, the handles (LuaRef, LuaFunction,
// LuaTable, LuaCallResult), ClassBuilder for Bind functions and ClassList to register them. See
// ClassBuilder.h for how a class lists its script API.
#include "engine/lua/ClassBuilder.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaState.h"
