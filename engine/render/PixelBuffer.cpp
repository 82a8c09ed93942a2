/*
 * Keeps the pixels in one row-major array and raises the update count whenever they are written or
 * reallocated.
 */
#include "engine/render/PixelBuffer.h"

#include <algorithm>
#include <cstring>

#include <pixman.h>

namespace engine {

void PixelBuffer::Resize(int width, int height) {
    if (width < 1 || height < 1 || width > MAX_SIZE || height > MAX_SIZE) {
        Release();
        return;
    }
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color32());
    MarkChanged();
}

void PixelBuffer::Release() {
    m_width = 0;
    m_height = 0;
    // Swapping with an empty vector gives the memory back, whereas clear would keep the capacity.
    std::vector<Color32>().swap(m_pixels);
    MarkChanged();
}

Color32 PixelBuffer::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color32();
    // In a buffer 3 wide, x = 1, y = 2 is element 7.
    return m_pixels[static_cast<std::size_t>(y) * m_width + x];
}

void PixelBuffer::Set(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[static_cast<std::size_t>(y) * m_width + x] = color;
    MarkChanged();
}

void PixelBuffer::Fill(Color32 color) { Fill(bounds(), color); }

void PixelBuffer::Fill(const RectInt& area, Color32 color) {
    RectInt r = area;
    // pixman_fill does no bounds checks, so the clipping must come first.
    r.ClampToBounds(bounds());
    if (r.width <= 0 || r.height <= 0) return;
    // pixman's fill runs at memory speed.
    std::uint32_t word;
    static_assert(sizeof(word) == sizeof(Color32));
    std::memcpy(&word, &color, sizeof(word));
    // The stride counts 32-bit words, not bytes, hence the plain width.
    pixman_fill(reinterpret_cast<std::uint32_t*>(m_pixels.data()), m_width, 32, r.x, r.y, r.width, r.height, word);
    MarkChanged();
}

} // namespace engine
