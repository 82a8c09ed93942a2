#pragma once
// The shared one-argument multicast callback: handlers are combined with Add and run in the order added;
// a script function added through a binding is removed again by the same function.
#include "engine/runtime/Event.h"

template <class T>
using ED_1Param = engine::Event<T>;
