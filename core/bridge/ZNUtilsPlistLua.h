#pragma once
// Property-list values reach scripts as Lua values: dictionaries and arrays as tables.
#include <lua.hpp>

#include "engine/storage/PlistValue.h"

void PushPlist(lua_State* L, const engine::PlistValue& v);
