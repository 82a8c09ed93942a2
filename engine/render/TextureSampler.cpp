/*
 * Resolves a texture of any supported kind to a plain pointer, width and height, and maps texel
 * coordinates outside that area back into it. The constructor takes this view once through
 * PixelsOf, and the header's Sample and Texel then read from it. The pixels are borrowed, so a
 * sampler must not outlive them or be kept across a reallocation.
 */
#include "engine/render/TextureSampler.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Texture2D.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/WebCamTexture.h"

namespace engine {

TextureSampler::TextureSampler(const Texture* texture, const Vector2& scale, const Vector2& offset)
    : m_texture(texture), m_scale(scale), m_offset(offset) {
    // Leaving m_pixels null is what makes the samples white; a texture that exists but is empty
    // takes the branch below instead.
    if (!texture) return;
    if (!PixelsOf(texture, m_pixels, m_width, m_height)) {
        // A texture that holds nothing draws as transparent, not as white.
        static const Color32 clear{};
        // The pointer outlives the constructor, hence a static; at 1 by 1, wrapping brings every
        // coordinate to this one texel.
        m_pixels = &clear;
        m_width = 1;
        m_height = 1;
    }
    m_bilinear = texture->filterMode != FilterMode::Point;
    m_wrap = texture->wrapMode;
}

bool TextureSampler::PixelsOf(const Texture* texture, const Color32*& pixels, int& width, int& height) {
    std::uint64_t version;
    return PixelsOf(texture, pixels, width, height, version);
}

// On false the output arguments are left untouched, so callers must test the result before reading
// them.
bool TextureSampler::PixelsOf(const Texture* texture, const Color32*& pixels, int& width, int& height,
                              std::uint64_t& version) {
    if (!texture) return false;
    if (auto* t2 = dynamic_cast<const Texture2D*>(texture)) {
        if (t2->pixels().empty()) return false;
        pixels = t2->pixels().data();
        width = t2->width();
        height = t2->height();
        version = t2->pixelsVersion();
        return true;
    }
    if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) {
        const PixelBuffer* buffer = rt->pixelsIfCreated();
        if (!buffer || buffer->empty()) return false;
        pixels = buffer->data();
        width = buffer->width();
        height = buffer->height();
        version = buffer->updateCount();
        return true;
    }
    if (auto* cam = dynamic_cast<const WebCamTexture*>(texture)) {
        const auto& feed = cam->feedPixels();
        if (feed.empty()) return false;
        pixels = feed.data();
        width = cam->width();
        height = cam->height();
        version = cam->updateCount();
        return true;
    }
    return false;
}

int TextureSampler::Wrap(int v, int size) const {
    if (v >= 0 && v < size) return v;
    switch (m_wrap) {
    case TextureWrapMode::Clamp: return std::clamp(v, 0, size - 1);
    // The remainder of a negative number is not positive in C++, so size is added before the
    // second one: -1 in a width of 4 gives 3.
    case TextureWrapMode::Repeat: return ((v % size) + size) % size;
    case TextureWrapMode::Mirror: {
        // One period is the image followed by its reflection. With size 4, texel 4 maps to 3, and
        // -1 becomes 7 and then 0, so edge texels appear twice in a row.
        int period = 2 * size;
        int m = ((v % period) + period) % period;
        return m < size ? m : period - 1 - m;
    }
    // Reflects once about zero (-1 gives 0, -2 gives 1), then holds the last texel.
    case TextureWrapMode::MirrorOnce: return std::clamp(v < 0 ? -v - 1 : v, 0, size - 1);
    }
    return std::clamp(v, 0, size - 1);
}

} // namespace engine
