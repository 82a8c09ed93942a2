#pragma once
// Padding inside a rect: left, right, top and bottom, in canvas units.
#include "engine/lua/BindFwd.h"

namespace engine {

struct RectOffset {
    static void Bind(engine::lua::ClassBuilder<RectOffset>& c);

    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }

    template <class V>
    void VisitFields(V& v) {
        v("left", left);
        v("right", right);
        v("top", top);
        v("bottom", bottom);
    }
};

} // namespace engine
