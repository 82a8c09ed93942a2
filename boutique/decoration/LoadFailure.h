#pragma once
// The boutique game logs every picture or template that fails to load and otherwise goes on without it.
#include <string>

#include "engine/runtime/Log.h"

inline void LogLoadFailure(const std::string& path, const std::string& failure) {
    engine::Log::Error("Load " + path + " failed\r\n" + failure);
}
