#pragma once
// Which pixels a triangle covers: those whose centre lies inside it, an edge shared by two triangles given to
// exactly one of them (the one on whose bottom or left side it lies). Positions snap to 1/256 pixel so that the
// edge tests are exact integers. The rasteriser fills these pixels and the quad path composes the same ones, so
// both draw a shape with the same edges.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/math/RectInt.h"
#include "engine/math/Vector4.h"

namespace engine {

class TriangleCoverage {
public:
    static constexpr int SUBPIXEL_BITS = 8;
    static constexpr std::int64_t ONE = std::int64_t(1) << SUBPIXEL_BITS;
    static constexpr float COORDINATE_LIMIT = 4194304.0f; // 2^22 pixels keeps every product inside 64 bits

    // A clip-space point in pixels of the viewport that clip space -1..1 maps onto.
    static void ToPixels(const Vector4& clip, const RectInt& vp, float& x, float& y, float& iw) {
        iw = 1.0f / clip.w;
        x = static_cast<float>(vp.x) + (clip.x * iw + 1.0f) * 0.5f * static_cast<float>(vp.width);
        y = static_cast<float>(vp.y) + (clip.y * iw + 1.0f) * 0.5f * static_cast<float>(vp.height);
    }

    static std::int64_t Snap(float v) {
        return static_cast<std::int64_t>(std::llround(std::clamp(v, -COORDINATE_LIMIT, COORDINATE_LIMIT) * ONE));
    }

    // False when the triangle has no area or no pixel of clip can be covered. Vertices 1 and 2 trade places
    // when the triangle runs clockwise (swapped() tells), so that the inside is where every edge is positive.
    bool Setup(const float (&x)[3], const float (&y)[3], const RectInt& clip) {
        return Setup({Snap(x[0]), Snap(x[1]), Snap(x[2])}, {Snap(y[0]), Snap(y[1]), Snap(y[2])}, clip);
    }
    // The same for positions already snapped.
    bool Setup(const std::int64_t (&x)[3], const std::int64_t (&y)[3], const RectInt& clip) {
        for (int i = 0; i < 3; ++i) {
            m_x[i] = x[i];
            m_y[i] = y[i];
        }
        m_area = (m_x[1] - m_x[0]) * (m_y[2] - m_y[0]) - (m_y[1] - m_y[0]) * (m_x[2] - m_x[0]);
        if (m_area == 0) return false;
        m_swapped = m_area < 0;
        if (m_swapped) {
            std::swap(m_x[1], m_x[2]);
            std::swap(m_y[1], m_y[2]);
            m_area = -m_area;
        }
        std::int64_t minX = std::min({m_x[0], m_x[1], m_x[2]}), maxX = std::max({m_x[0], m_x[1], m_x[2]});
        std::int64_t minY = std::min({m_y[0], m_y[1], m_y[2]}), maxY = std::max({m_y[0], m_y[1], m_y[2]});
        m_x0 = static_cast<int>(std::max<std::int64_t>(clip.xMin(), minX >> SUBPIXEL_BITS));
        m_x1 = static_cast<int>(std::min<std::int64_t>(clip.xMax() - 1, (maxX + ONE - 1) >> SUBPIXEL_BITS));
        m_y0 = static_cast<int>(std::max<std::int64_t>(clip.yMin(), minY >> SUBPIXEL_BITS));
        m_y1 = static_cast<int>(std::min<std::int64_t>(clip.yMax() - 1, (maxY + ONE - 1) >> SUBPIXEL_BITS));
        if (m_x0 > m_x1 || m_y0 > m_y1) return false;
        // Edge i runs between the two vertices other than i: E(p) = A (p.x - a.x) + B (p.y - a.y), positive inside.
        for (int i = 0; i < 3; ++i) {
            int a = (i + 1) % 3, b = (i + 2) % 3;
            m_a[i] = -(m_y[b] - m_y[a]);
            m_b[i] = m_x[b] - m_x[a];
            m_ax[i] = m_x[a];
            m_ay[i] = m_y[a];
            std::int64_t dx = m_x[b] - m_x[a], dy = m_y[b] - m_y[a];
            m_threshold[i] = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : 1; // an owned edge takes E == 0
        }
        return true;
    }

    bool swapped() const { return m_swapped; }
    int firstRow() const { return m_y0; }
    int lastRow() const { return m_y1; }
    std::int64_t area() const { return m_area; }

    // Edge i at the centre of pixel (x, y), and its change from one pixel to the next along a row.
    std::int64_t Edge(int i, int x, int y) const {
        std::int64_t px = static_cast<std::int64_t>(x) * ONE + ONE / 2, py = static_cast<std::int64_t>(y) * ONE + ONE / 2;
        return m_a[i] * (px - m_ax[i]) + m_b[i] * (py - m_ay[i]);
    }
    std::int64_t Step(int i) const { return m_a[i] * ONE; }

    // Edge i as a function of a point in pixels (pixel centres at half units): E = dx X + dy Y + c.
    void EdgePlane(int i, double& dx, double& dy, double& c) const {
        dx = static_cast<double>(m_a[i]) * ONE;
        dy = static_cast<double>(m_b[i]) * ONE;
        c = -static_cast<double>(m_a[i]) * static_cast<double>(m_ax[i]) - static_cast<double>(m_b[i]) * static_cast<double>(m_ay[i]);
    }

    // The covered pixels of row y: x from begin up to end (none when begin >= end).
    void Row(int y, int& begin, int& end) const {
        std::int64_t lo = m_x0, hi = m_x1; // inclusive
        for (int i = 0; i < 3 && lo <= hi; ++i) {
            // E(x) = k x + c; covered where E(x) >= threshold.
            std::int64_t k = Step(i), c = Edge(i, 0, y), t = m_threshold[i];
            if (k > 0) lo = std::max(lo, CeilDiv(t - c, k));
            else if (k < 0) hi = std::min(hi, FloorDiv(c - t, -k));
            else if (c < t) hi = lo - 1;
        }
        begin = static_cast<int>(lo);
        end = lo <= hi ? static_cast<int>(hi) + 1 : begin;
    }

private:
    static std::int64_t FloorDiv(std::int64_t n, std::int64_t d) { // d > 0
        std::int64_t q = n / d;
        return (n % d != 0 && n < 0) ? q - 1 : q;
    }
    static std::int64_t CeilDiv(std::int64_t n, std::int64_t d) { return -FloorDiv(-n, d); }

    std::int64_t m_x[3], m_y[3];
    std::int64_t m_area = 0;
    bool m_swapped = false;
    int m_x0 = 0, m_x1 = -1, m_y0 = 0, m_y1 = -1;
    std::int64_t m_a[3], m_b[3], m_ax[3], m_ay[3], m_threshold[3];
};

} // namespace engine
