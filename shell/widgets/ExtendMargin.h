#pragma once
// The margin between a graphic's rect and the picture it draws: the mesh is shrunk towards the pivot by the
// margin while the rect (and so the touch area) keeps its size, and the native size is the picture's pixel
// size plus the margin. Shared by the extended images and the web image.
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/VertexHelper.h"

namespace engine {
class Graphic;
}

struct ExtendMargin {
    // Scales every vertex position by (width - extend.x) / width and (height - extend.y) / height; a rect
    // smaller than the margin (or without area) leaves the mesh as built.
    static void Apply(engine::VertexHelper& vh, const engine::Rect& rect, const engine::Vector2& extend);
    // Pins the max anchor to the min anchor, sizes the rect to picture + extend and marks the graphic dirty.
    static void SetNativeSize(engine::Graphic& graphic, const engine::Vector2& picture, const engine::Vector2& extend);
};
