/*
 * Estimates the memory behind one object from its type and size, and reads the heap total from
 * mallinfo2.
 */
#include "engine/assets/Profiler.h"

#include <malloc.h>

#include "engine/assets/Texture2D.h"

namespace engine {

std::int64_t Profiler::GetRuntimeMemorySizeLong(const Object* object) {
    if (!object) return 0;
    if (const auto* texture = dynamic_cast<const Texture2D*>(object))
        return static_cast<std::int64_t>(sizeof(Texture2D) + texture->pixels().capacity() * sizeof(Color32));
    // Texture2D was handled above by its real pixel capacity; other textures are estimated at 4
    // bytes a pixel, so 1024 x 1024 counts 4194304 bytes plus the object.
    if (const auto* texture = dynamic_cast<const Texture*>(object))
        return static_cast<std::int64_t>(sizeof(Texture)) + std::int64_t{4} * texture->width() * texture->height();
    return static_cast<std::int64_t>(sizeof(Object));
}

std::int64_t Profiler::GetTotalAllocatedMemoryLong() {
    struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

} // namespace engine
