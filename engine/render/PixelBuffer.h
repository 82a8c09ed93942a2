#pragma once
// An RGBA8 picture that drawing writes into: the pixels of a render texture and the screen frame.
// Row 0 is the bottom row, as in Texture2D.
#include <cstdint>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/RectInt.h"

namespace engine {

class PixelBuffer {
public:
    static constexpr int MAX_SIZE = 16384;

    PixelBuffer() = default;
    PixelBuffer(int width, int height) { Resize(width, height); }

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_pixels.empty(); }
    RectInt bounds() const { return RectInt(0, 0, m_width, m_height); }

    // New size with transparent black pixels; a size below 1 or above MAX_SIZE gives an empty buffer.
    void Resize(int width, int height);
    void Release();

    Color32* data() { return m_pixels.data(); }
    const Color32* data() const { return m_pixels.data(); }
    const std::vector<Color32>& pixels() const { return m_pixels; }

    // Outside the buffer: Get answers clear, Set does nothing.
    Color32 Get(int x, int y) const;
    void Set(int x, int y, Color32 color);
    void Fill(Color32 color);
    // Clipped to the buffer.
    void Fill(const RectInt& area, Color32 color);

    // Bumped by every drawing call, so that samplers of a render texture see that it changed.
    uint64_t updateCount() const { return m_updateCount; }
    void MarkChanged() { ++m_updateCount; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Color32> m_pixels;
    uint64_t m_updateCount = 0;
};

} // namespace engine
