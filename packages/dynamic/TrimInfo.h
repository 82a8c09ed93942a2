#pragma once
// How a sprite-sheet picture was trimmed out of a larger canvas, in pixels.
#include <cstdint>

#include "engine/lua/BindFwd.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

class TrimInfo {
public:
    std::int32_t originWidth = 0;
    std::int32_t originHeight = 0;
    engine::Rect trimRect;

    // Where the kept part's centre lies from the canvas centre.
    engine::Vector2 GetCenterOffset() const {
        return trimRect.center() - engine::Vector2(originWidth * 0.5f, originHeight * 0.5f);
    }

    template <class V>
    void VisitFields(V& v) {
        v("originWidth", originWidth);
        v("originHeight", originHeight);
        v("trimRect", trimRect);
    }

    static void Bind(engine::lua::ClassBuilder<TrimInfo>& c);
};
