#pragma once
// What every texture shares (pictures in memory, render targets): size, wrap and filter modes.
#include <cstdint>

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Object.h"

namespace engine {

enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

class Texture : public Object {
public:
    static void Bind(engine::lua::ClassBuilder<Texture>& c);

    virtual int width() const = 0;
    virtual int height() const = 0;
    Vector2 texelSize() const {
        return Vector2(width() > 0 ? 1.0f / width() : 0.0f, height() > 0 ? 1.0f / height() : 0.0f);
    }
    // Changes whenever the pixels change, so renderers know when to take them again.
    virtual uint64_t updateCount() const { return 0; }

    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;
    int anisoLevel = 1;
};

} // namespace engine
