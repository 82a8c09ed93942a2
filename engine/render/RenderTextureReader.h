#pragma once
// Copies pixels of the active render target (or the screen frame when none is active) into a Texture2D, the
// way a texture reads pixels back: the source rectangle in pixels with (0, 0) at the bottom left, written at
// (destX, destY) of the texture. The caller applies the texture afterwards.
#include <memory>

#include "engine/math/Rect.h"

namespace engine {

class PixelBuffer;
class RenderTexture;
class Texture2D;

class RenderTextureReader {
public:
    // Parts of the rectangle outside the source or the texture are skipped with a warning; the rest is copied.
    static void ReadPixels(Texture2D& destination, const Rect& source, int destX, int destY);
    static void ReadPixels(Texture2D& destination, const PixelBuffer& from, const Rect& source, int destX, int destY);
    // A new texture of the render texture's size holding its pixels (applied).
    static std::shared_ptr<Texture2D> ToTexture2D(RenderTexture& texture);
    static std::shared_ptr<Texture2D> ToTexture2D(const PixelBuffer& pixels);
};

} // namespace engine
