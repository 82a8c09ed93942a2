#pragma once
// Draws the quads of a draw through pixman and its other triangles through the Rasterizer, in index order, so
// that both write into the same picture in the order asked. A quad is two triangles in a row that share an edge
// and lie on either side of it, with one colour and one affine map from pixels to texture coordinates, wholly
// in front of the camera and without perspective: the sprites, interface images of every kind, raw images,
// glyphs, particles, blits and textured rectangles. It covers the pixels the rasteriser would (the same fill
// rule) as a set of boxes clipped to the viewport and scissor, and composes the texture's premultiplied copy
// under the map's transform, filtered by the texture's filter mode and repeated by its wrap mode, with the
// colour as a solid mask. Only the built-in kernels go this way; a custom kernel rasterises everything.
#include <vector>

#include "engine/math/RectInt.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/Rasterizer.h"

namespace engine {

class QuadCompositor {
public:
    // As Rasterizer::DrawTriangles.
    static void DrawTriangles(PixelBuffer& target, const RectInt& viewport, const RasterDraw& draw,
                              const std::vector<RasterVertex>& vertices, const std::vector<int>& indices,
                              const RectInt* scissor = nullptr);
};

} // namespace engine
