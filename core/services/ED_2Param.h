#pragma once
// The shared two-argument multicast callback: handlers are combined with Add and run in the order added;
// a script function added through a binding is removed again by the same function.
#include "engine/runtime/Event.h"

template <class T1, class T2>
using ED_2Param = engine::Event<T1, T2>;
