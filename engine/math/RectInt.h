/*
 * Stores a cell rectangle as one corner and a signed size, and works out its edges on demand. The
 * edge getters sort the two ends of each axis, so the containment, overlap and clamping tests see
 * ordered edges whatever the sign of the size. The edge setters write back into the corner and
 * size, and equality looks only at those stored values.
 */
#pragma once
// An axis-aligned rectangle of whole cells: pixel regions and tile areas.
#include "engine/lua/BindFwd.h"
#include "engine/math/IntMath.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2Int.h"

namespace engine {

struct RectInt {
    static void Bind(engine::lua::ClassBuilder<RectInt>& c);

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr RectInt() = default;
    constexpr RectInt(int x_, int y_, int width_, int height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr RectInt(const Vector2Int& position, const Vector2Int& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    // With a negative size the min edge is the far one, unlike Rect.
    constexpr int xMin() const { return Mathf::Min(x, intmath::Add(x, width)); }
    constexpr int yMin() const { return Mathf::Min(y, intmath::Add(y, height)); }
    constexpr int xMax() const { return Mathf::Max(x, intmath::Add(x, width)); }
    constexpr int yMax() const { return Mathf::Max(y, intmath::Add(y, height)); }
    void SetXMin(int value) {
        // Read before x changes, because xMax() depends on x. From x 2 and width 3 the max edge is
        // 5, so SetXMin(4) leaves x 4 and width 1.
        int oldMax = xMax();
        x = value;
        width = intmath::Sub(oldMax, x);
    }
    void SetYMin(int value) {
        int oldMax = yMax();
        y = value;
        height = intmath::Sub(oldMax, y);
    }
    // Measured from the stored x, which stays put: with x 2, SetXMax(6) gives width 4.
    void SetXMax(int value) { width = intmath::Sub(value, x); }
    void SetYMax(int value) { height = intmath::Sub(value, y); }

    // The stored corner, which is not min() when the size is negative: x 5 with width -3 has
    // position 5 but min 2.
    constexpr Vector2Int position() const { return Vector2Int(x, y); }
    void SetPosition(const Vector2Int& p) { x = p.x; y = p.y; }
    constexpr Vector2Int size() const { return Vector2Int(width, height); }
    void SetSize(const Vector2Int& s) { width = s.x; height = s.y; }
    constexpr Vector2Int min() const { return Vector2Int(xMin(), yMin()); }
    constexpr Vector2Int max() const { return Vector2Int(xMax(), yMax()); }

    // Min edges inside, max edges outside.
    constexpr bool Contains(const Vector2Int& p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    constexpr bool Overlaps(const RectInt& other) const {
        // The comparisons are strict, so neighbours stay apart: 0 to 3 and 3 to 5 share an edge,
        // and 3 < 3 fails.
        return other.xMin() < xMax() && other.xMax() > xMin() && other.yMin() < yMax() && other.yMax() > yMin();
    }
    // Shrinks to lie within bounds; a rectangle wholly outside ends with zero size at the nearest edge.
    void ClampToBounds(const RectInt& bounds) {
        // All four edges are read before the rectangle is overwritten. Clamping keeps their order,
        // so the new size is never negative: 2 to 8 within 0 to 5 becomes 2 to 5, width 3.
        int left = Mathf::Clamp(xMin(), bounds.xMin(), bounds.xMax());
        int right = Mathf::Clamp(xMax(), bounds.xMin(), bounds.xMax());
        int bottom = Mathf::Clamp(yMin(), bounds.yMin(), bounds.yMax());
        int top = Mathf::Clamp(yMax(), bounds.yMin(), bounds.yMax());
        *this = RectInt(left, bottom, right - left, top - bottom);
    }
};

// Compares the stored fields, not the cells covered: x 5 with width -3 and x 2 with width 3 both
// span 2 to 5, yet differ.
constexpr bool operator==(const RectInt& a, const RectInt& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace engine
