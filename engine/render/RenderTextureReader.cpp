/*
 * Moves pixels from a PixelBuffer into a Texture2D, either as a rectangle written into an existing
 * texture or as a whole new one. The short overloads only choose the buffer, the context's active
 * one or a render texture's own, and pass it to the overloads that do the work.
 */
#include "engine/render/RenderTextureReader.h"

#include <cmath>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/runtime/Log.h"

namespace engine {

void RenderTextureReader::ReadPixels(Texture2D& destination, const Rect& source, int destX, int destY) {
    ReadPixels(destination, RenderContext::Current().ActiveBuffer(), source, destX, destY);
}

void RenderTextureReader::ReadPixels(Texture2D& destination, const PixelBuffer& from, const Rect& source, int destX,
                                     int destY) {
    // Position and size are rounded separately, halves away from zero: x 10.4 with width 20.5
    // reads 21 columns from column 10.
    int sx = static_cast<int>(std::lround(source.x)), sy = static_cast<int>(std::lround(source.y));
    int w = static_cast<int>(std::lround(source.width)), h = static_cast<int>(std::lround(source.height));
    // An empty or negative rectangle is no error: it leaves the texture untouched and gives no
    // warning.
    if (w <= 0 || h <= 0) return;
    bool clipped = false;
    // Starts from the texture's present pixels, because the whole array is written back and those
    // outside the rectangle must keep their values.
    std::vector<Color32> pixels = destination.GetPixels32();
    const int tw = destination.width(), th = destination.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Source and target advance together, so clipping does not shift the picture: with sx
            // -2, width 5 and destX 0, source columns 0 to 2 land in texture columns 2 to 4.
            int fx = sx + x, fy = sy + y, tx = destX + x, ty = destY + y;
            if (fx < 0 || fy < 0 || fx >= from.width() || fy >= from.height() || tx < 0 || ty < 0 || tx >= tw ||
                ty >= th) {
                clipped = true;
                continue;
            }
            pixels[static_cast<std::size_t>(ty) * tw + tx] = from.data()[static_cast<std::size_t>(fy) * from.width() + fx];
        }
    }
    // Reported after the loops, so one call warns once however many pixels were skipped.
    if (clipped) Log::Warning("ReadPixels: part of the rectangle lies outside the source or the texture and was skipped");
    destination.SetPixels32(pixels);
}

std::shared_ptr<Texture2D> RenderTextureReader::ToTexture2D(RenderTexture& texture) {
    return ToTexture2D(texture.buffer());
}

std::shared_ptr<Texture2D> RenderTextureReader::ToTexture2D(const PixelBuffer& pixels) {
    auto t = std::make_shared<Texture2D>(pixels.width(), pixels.height());
    if (!pixels.empty()) t->SetPixels32(pixels.pixels());
    t->Apply();
    return t;
}

} // namespace engine
