#pragma once
// Plain 2D geometry for queries and trigger overlaps: circles, convex polygons and segments in a collider's own
// frame, a rigid pose that places them in the world, and the tests the queries need. Overlaps between two shapes
// run the distance routine of the 2D dynamics library; everything else is written here.
#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

// A convex piece of a collider: a circle (one point, the centre), a convex polygon (counter-clockwise) or a segment.
// The radius rounds a polygon or segment outward.
struct Shape2D {
    enum class Kind { Circle, Polygon, Segment };
    Kind kind = Kind::Circle;
    std::vector<Vector2> points;
    float radius = 0.0f;

    static Shape2D Circle(Vector2 center, float radius);
    static Shape2D Polygon(std::vector<Vector2> convexCounterClockwise, float radius = 0.0f);
    static Shape2D Segment(Vector2 a, Vector2 b, float radius = 0.0f);
};

// Translation and rotation about z, in the plane; z is the collider's depth.
struct Pose2D {
    Vector2 position;
    float angle = 0.0f; // radians, counter-clockwise
    float z = 0.0f;

    Vector2 Apply(Vector2 local) const;
    Vector2 ApplyRotation(Vector2 local) const;
    Vector2 Inverse(Vector2 world) const;
    Vector2 InverseRotation(Vector2 world) const;
    // The pose of `world` seen from this one.
    Pose2D Relative(const Pose2D& world) const;
};

struct Aabb2D {
    Vector2 min{1e30f, 1e30f};
    Vector2 max{-1e30f, -1e30f};
    bool Valid() const { return min.x <= max.x && min.y <= max.y; }
    void Add(Vector2 p);
    void Add(const Aabb2D& other);
    bool Overlaps(const Aabb2D& other) const;
};

class Geometry2D {
public:
    // Points on the boundary count as inside.
    static bool ContainsPoint(const Shape2D& shape, Vector2 localPoint);
    // First crossing of the boundary from outside, within maxDistance along the unit direction; a ray that starts
    // inside answers false (callers decide what a start inside means). The rounding radius is not swept.
    static bool Raycast(const Shape2D& shape, Vector2 origin, Vector2 direction, float maxDistance, float& distance,
                        Vector2& normal);
    // Touching counts as overlapping.
    static bool Overlap(const Shape2D& a, const Pose2D& poseA, const Shape2D& b, const Pose2D& poseB);
    static Aabb2D Bounds(const Shape2D& shape, const Pose2D& pose);

    // Splits a simple polygon (either winding) into counter-clockwise triangles; slivers are dropped.
    static std::vector<std::vector<Vector2>> Triangulate(const std::vector<Vector2>& polygon);
    static float SignedArea(const std::vector<Vector2>& polygon);
    static float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
};

} // namespace engine
