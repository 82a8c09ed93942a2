#pragma once
// Event parameters as scripts pass them: the arguments from `first` to the top of the stack; nil is none,
// numbers and booleans go as their text.
#include "analytics/kxstat/KXStatHelper.h"

struct lua_State;

namespace TAVROSTAT {
KXStatHelper::Parameters ParametersFrom(lua_State* L, int first);
} // namespace TAVROSTAT
