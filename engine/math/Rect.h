#pragma once
// An axis-aligned 2D rectangle by its corner and size; screens, viewports and texture regions.
#include "engine/lua/BindFwd.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

struct Rect {
    static void Bind(engine::lua::ClassBuilder<Rect>& c);

    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(const Vector2& position, const Vector2& size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static const Rect zero;

    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return Rect(xmin, ymin, xmax - xmin, ymax - ymin);
    }
    void Set(float newX, float newY, float newWidth, float newHeight) {
        x = newX;
        y = newY;
        width = newWidth;
        height = newHeight;
    }

    // Edges as stored: with a negative width xMax is left of xMin. Setting a min edge keeps the opposite edge
    // where it was; setting a max edge changes only the size.
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    void SetXMin(float value) {
        float oldMax = x + width;
        x = value;
        width = oldMax - x;
    }
    void SetYMin(float value) {
        float oldMax = y + height;
        y = value;
        height = oldMax - y;
    }
    void SetXMax(float value) { width = value - x; }
    void SetYMax(float value) { height = value - y; }

    constexpr Vector2 position() const { return Vector2(x, y); }
    void SetPosition(const Vector2& p) { x = p.x; y = p.y; }
    constexpr Vector2 size() const { return Vector2(width, height); }
    void SetSize(const Vector2& s) { width = s.x; height = s.y; }
    constexpr Vector2 center() const { return Vector2(x + width * 0.5f, y + height * 0.5f); }
    void SetCenter(const Vector2& c) { x = c.x - width * 0.5f; y = c.y - height * 0.5f; }
    constexpr Vector2 min() const { return Vector2(xMin(), yMin()); }
    void SetMin(const Vector2& m) { SetXMin(m.x); SetYMin(m.y); }
    constexpr Vector2 max() const { return Vector2(xMax(), yMax()); }
    void SetMax(const Vector2& m) { SetXMax(m.x); SetYMax(m.y); }

    // Min edges inside, max edges outside. Without allowInverse a rectangle of negative size contains nothing;
    // with it, a negative size spans back from the corner.
    constexpr bool Contains(const Vector2& point, bool allowInverse = false) const {
        if (!allowInverse)
            return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
        bool inX = width < 0.0f ? (point.x <= xMin() && point.x > xMax()) : (point.x >= xMin() && point.x < xMax());
        bool inY = height < 0.0f ? (point.y <= yMin() && point.y > yMax()) : (point.y >= yMin() && point.y < yMax());
        return inX && inY;
    }
    // Touching edges do not overlap. allowInverse first turns negative sizes positive.
    constexpr bool Overlaps(const Rect& other, bool allowInverse = false) const {
        if (!allowInverse)
            return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
        return Ordered().Overlaps(other.Ordered());
    }
    // The same area with a non-negative size.
    constexpr Rect Ordered() const {
        return MinMaxRect(Mathf::Min(x, x + width), Mathf::Min(y, y + height), Mathf::Max(x, x + width),
                          Mathf::Max(y, y + height));
    }

    // (0, 0) is the min corner and (1, 1) the max corner; both clamp to the rectangle.
    static constexpr Vector2 NormalizedToPoint(const Rect& r, const Vector2& normalized) {
        return Vector2(Mathf::Lerp(r.x, r.x + r.width, normalized.x), Mathf::Lerp(r.y, r.y + r.height, normalized.y));
    }
    static constexpr Vector2 PointToNormalized(const Rect& r, const Vector2& point) {
        return Vector2(Mathf::InverseLerp(r.x, r.x + r.width, point.x), Mathf::InverseLerp(r.y, r.y + r.height, point.y));
    }
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

// Exact, field by field.
constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace engine
