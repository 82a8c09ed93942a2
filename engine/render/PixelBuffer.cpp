#include "engine/render/PixelBuffer.h"

#include <algorithm>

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
    std::vector<Color32>().swap(m_pixels);
    MarkChanged();
}

Color32 PixelBuffer::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color32();
    return m_pixels[static_cast<std::size_t>(y) * m_width + x];
}

void PixelBuffer::Set(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[static_cast<std::size_t>(y) * m_width + x] = color;
    MarkChanged();
}

void PixelBuffer::Fill(Color32 color) {
    std::fill(m_pixels.begin(), m_pixels.end(), color);
    MarkChanged();
}

void PixelBuffer::Fill(const RectInt& area, Color32 color) {
    RectInt r = area;
    r.ClampToBounds(bounds());
    for (int y = r.yMin(); y < r.yMax(); ++y) {
        Color32* row = m_pixels.data() + static_cast<std::size_t>(y) * m_width;
        std::fill(row + r.xMin(), row + r.xMax(), color);
    }
    MarkChanged();
}

} // namespace engine
