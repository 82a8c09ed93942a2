/*
 * Holds a bone's swing inside a polygon drawn around the axis, then limits its twist. The limit
 * points become a unit outline, optionally smoothed, and each outline edge becomes one reach cone
 * with precomputed plane normals. LimitRotation builds the cones on first use, finds the cone
 * around the swung axis and pulls the swing back when it lies beyond that edge. Smoothing and
 * swing limiting use the axis member directly and need it at unit length, which SetUp sees to.
 */
#include "toolkit/ik/RotationLimitPolygonal.h"

#include "engine/math/Mathf.h"

using engine::Quaternion;
using engine::Vector3;

// The volume's sign tells the winding: when positive, the axis lies on the positive side of B, the
// side LimitSwing accepts.
void RotationLimitPolygonal::ReachCone::Calculate() {
    volume = Vector3::Dot(Vector3::Cross(a(), b()), c()) / 6.0f;
    S = Vector3::Cross(a(), b()).Normalized();
    B = Vector3::Cross(b(), c()).Normalized();
}

void RotationLimitPolygonal::SetUp() {
    axis = axis.Normalized();
    // A cone of no volume stays in use: the outline is the author's.
    if (points.size() < 3)
        ResetToDefault();
    else
        BuildReachCones();
}

void RotationLimitPolygonal::SetLimitPoints(std::vector<LimitPoint> newPoints) {
    if (newPoints.size() < 3) return;
    points = std::move(newPoints);
    BuildReachCones();
}

void RotationLimitPolygonal::ResetToDefault() {
    const Quaternion x = Quaternion::AngleAxis(45.0f, Vector3::right);
    const Quaternion y = Quaternion::AngleAxis(45.0f, Vector3::up);
    const Quaternion ix = Quaternion::Inverse(x);
    const Quaternion iy = Quaternion::Inverse(y);
    // The order matters: the corners go round the axis so that every cone gets a positive volume,
    // about 0.118 for an axis of (0, 0, 1).
    points.assign(4, LimitPoint{});
    points[0].point = (x * y) * axis;
    points[1].point = (ix * y) * axis;
    points[2].point = (ix * iy) * axis;
    points[3].point = (x * iy) * axis;
    BuildReachCones();
}

void RotationLimitPolygonal::BuildReachCones() {
    smoothIterations = engine::Mathf::Clamp(smoothIterations, 0, 3);
    // P restarts from the raw points, so repeated builds don't smooth twice. Each pass doubles it:
    // 4 points and 3 passes give 32 cones.
    P.clear();
    for (const LimitPoint& p : points) P.push_back(p.point.Normalized());
    // Smoothing reads two neighbours on each side, so it needs a closed outline of at least 3 points.
    if (P.size() >= 3)
        for (int i = 0; i < smoothIterations; ++i) P = SmoothPoints();
    const Vector3 a = axis.Normalized();
    reachCones.clear();
    for (std::size_t i = 0; i < P.size(); ++i) {
        reachCones.emplace_back(Vector3::zero, a, P[i], P[(i + 1) % P.size()]);
        reachCones.back().Calculate();
    }
}

int RotationLimitPolygonal::GetReachCone(const Vector3& direction) const {
    const int count = static_cast<int>(reachCones.size());
    if (count == 0) return -1;
    float p0 = Vector3::Dot(reachCones[0].S, direction);
    for (int i = 0; i < count; ++i) {
        const float p1 = Vector3::Dot(reachCones[(i + 1) % count].S, direction);
        // S changes sign between the edge's two side planes. A direction along the axis gives 0
        // everywhere, matches no wedge and is left unlimited.
        if (p0 >= 0.0f && p1 < 0.0f) return i;
        p0 = p1;
    }
    return -1;
}

std::vector<Vector3> RotationLimitPolygonal::SmoothPoints() const {
    const int n = static_cast<int>(P.size());
    const int size = 2 * n;
    std::vector<Vector3> q(static_cast<std::size_t>(size));
    if (n == 0 || points.empty()) return q;
    const float scalar = GetScalar(n);
    for (int j = 0; j < n; ++j) q[2 * j] = PointToTangentPlane(P[j], 1.0f);
    // Each limit point's weight bends the new points that grew out of it; an outline set by hand with fewer
    // points than the list still reads inside it.
    const int pointCount = static_cast<int>(points.size());
    // With 4 points the first pass has 2 entries per point, the second 4, so there entries 1 and 3
    // both use point 0's weight.
    const int perPoint = engine::Mathf::Max(1, size / pointCount);
    // Ascending order matters: q[i - 2] is the new point made one step earlier.
    for (int i = 1; i < size; i += 2) {
        Vector3 partA;
        Vector3 partC;
        if (i > 1 && i < size - 2) {
            partA = q[i - 2];
            partC = q[i + 1];
        } else if (i == 1) {
            partA = q[size - 2];
            partC = q[2 % size];
        } else if (i == size - 1) {
            partA = q[i - 2];
            partC = q[0];
        }
        const Vector3 partB = i == size - 1 ? q[0] : q[i + 1];
        const float w = points[static_cast<std::size_t>(engine::Mathf::Min(i / perPoint, pointCount - 1))].tangentWeight;
        q[i] = 0.5f * (q[i - 1] + partB) + scalar * w * (partB - partA) + scalar * w * (q[i - 1] - partC);
    }
    for (Vector3& v : q) v = TangentPointToSphere(v, 1.0f);
    return q;
}

float RotationLimitPolygonal::GetScalar(int pointCount) {
    if (pointCount < 4) return 0.1667f;
    switch (pointCount) {
        case 4: return 0.1036f;
        case 5: return 0.085f;
        case 6: return 0.0773f;
        case 7: return 0.07f;
        default: return 0.0625f;
    }
}

// With r = 1 a point 90 degrees off the axis lands 2 units from the touching point. The point
// opposite the axis has no projection.
Vector3 RotationLimitPolygonal::PointToTangentPlane(const Vector3& p, float r) const {
    const float d = Vector3::Dot(axis, p);
    const float u = 2.0f * r * r / (r * r + d);
    return u * p + (1.0f - u) * -axis;
}

Vector3 RotationLimitPolygonal::TangentPointToSphere(const Vector3& q, float r) const {
    const float d = (q - axis).SqrMagnitude();
    const float u = 4.0f * r * r / (4.0f * r * r + d);
    return u * q + (1.0f - u) * -axis;
}

Quaternion RotationLimitPolygonal::LimitRotation(const Quaternion& rotation) {
    if (reachCones.empty()) SetUp();
    return LimitTwist(LimitSwing(rotation), axis, secondaryAxis(), twistLimit);
}

Quaternion RotationLimitPolygonal::LimitSwing(const Quaternion& rotation) const {
    if (rotation == Quaternion::identity) return rotation;
    const Vector3 swung = rotation * axis;
    const int k = GetReachCone(swung);
    if (k == -1) return rotation;
    const ReachCone& cone = reachCones[static_cast<std::size_t>(k)];
    if (Vector3::Dot(cone.B, swung) > 0.0f) return rotation;
    const Vector3 m = Vector3::Cross(axis, swung);
    // The line where the swing plane meets the outer plane. With the default outline about (0, 0,
    // 1), a 60 degree swing towards +x comes back to about 54.7.
    const Vector3 onBoundary = Vector3::Cross(-cone.B, m);
    return Quaternion::FromToRotation(swung, onBoundary) * rotation;
}
