#pragma once
// A swing cone whose outline is a polygon of limit points on the unit sphere (optionally smoothed), with a
// twist limit. The outline is cut into reach cones, one tetrahedron (origin, axis, edge start, edge end) per
// edge; a swing outside its cone is pulled back onto the cone's outer plane.
#include <array>
#include <vector>

#include "toolkit/ik/RotationLimit.h"

class RotationLimitPolygonal : public RotationLimit {
public:
    struct LimitPoint {
        engine::Vector3 point = engine::Vector3::forward;
        float tangentWeight = 1.0f;

        template <class V>
        void VisitFields(V& v) {
            v("point", point);
            v("tangentWeight", tangentWeight);
        }
    };

    struct ReachCone {
        std::array<engine::Vector3, 4> tetrahedron{};
        float volume = 0.0f;
        engine::Vector3 S; // normal of the plane through the axis and the edge's start
        engine::Vector3 B; // normal of the outer plane through the edge

        ReachCone() = default;
        ReachCone(engine::Vector3 o, engine::Vector3 a, engine::Vector3 b, engine::Vector3 c) : tetrahedron{o, a, b, c} {}

        const engine::Vector3& o() const { return tetrahedron[0]; }
        const engine::Vector3& a() const { return tetrahedron[1]; }
        const engine::Vector3& b() const { return tetrahedron[2]; }
        const engine::Vector3& c() const { return tetrahedron[3]; }
        bool isValid() const { return volume > 0.0f; }
        void Calculate();
    };

    float twistLimit = 180.0f;
    int smoothIterations = 0;
    std::vector<LimitPoint> points;
    std::vector<engine::Vector3> P; // the working outline: the points, normalised and smoothed
    std::vector<ReachCone> reachCones;

    // Fewer than 3 points are ignored.
    void SetLimitPoints(std::vector<LimitPoint> newPoints);
    // Four points 45 degrees about x and y off the axis, then the cones.
    void ResetToDefault();
    void BuildReachCones();
    // The cone whose wedge around the axis holds the direction, or -1.
    int GetReachCone(const engine::Vector3& direction) const;
    // The outline with twice as many points, each new one between two old ones, bent by the tangent weights.
    std::vector<engine::Vector3> SmoothPoints() const;
    // The smoothing strength for an outline of so many points.
    static float GetScalar(int pointCount);
    // Stereographic projection of a sphere point onto the plane touching the sphere at the axis, and back.
    engine::Vector3 PointToTangentPlane(const engine::Vector3& p, float r) const;
    engine::Vector3 TangentPointToSphere(const engine::Vector3& q, float r) const;

    engine::Quaternion LimitRotation(const engine::Quaternion& rotation) override;

    void Start() override { SetUp(); }

    template <class V>
    void VisitFields(V& v) {
        RotationLimit::VisitFields(v);
        v("twistLimit", twistLimit);
        v("smoothIterations", smoothIterations);
        v("points", points);
    }

private:
    // When the component starts or on first use: default points when there are too few, a unit axis, the cones.
    void SetUp();
    engine::Quaternion LimitSwing(const engine::Quaternion& rotation) const;
};
