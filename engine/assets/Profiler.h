#pragma once
// Memory figures for status texts: what one object takes (a texture's pixels) and what the process has
// allocated on its heap.
#include <cstdint>

#include "engine/scene/Object.h"

namespace engine {

class Profiler {
public:
    // A texture: its pixel store and the object; any other object: the object alone. 0 for none.
    static std::int64_t GetRuntimeMemorySizeLong(const Object* object);
    // Bytes in use on the process's heap (small blocks and mapped large ones).
    static std::int64_t GetTotalAllocatedMemoryLong();
};

} // namespace engine
