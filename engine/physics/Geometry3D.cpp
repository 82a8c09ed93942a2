/*
 * Finds where a ray first enters a sphere, oriented box, capsule or triangle, and the point of a
 * segment, box or triangle closest to a given one. The ray tests return true on a hit and take no
 * maximum distance, so a caller with a range compares t itself. Their outputs count only when the
 * result is true, since some are written before the last rejection. RayCapsule builds on
 * ClosestOnSegment for its inside test and on RaySphere for its round ends. Everything is computed
 * from the arguments, with no shared state.
 */
#include "engine/physics/Geometry3D.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float EPS = 1e-7f;
}

bool Geometry3D::RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float& t, Vector3& n) {
    Vector3 m = o - c;
    float cc = Vector3::Dot(m, m) - r * r;
    // On or inside the surface counts as a start inside.
    if (cc <= 0.0f) return false;
    float b = Vector3::Dot(m, d);
    if (b > 0.0f) return false;
    float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    if (t < 0.0f) return false;
    n = (o + d * t - c).Normalized();
    return true;
}

bool Geometry3D::RayBox(const Vector3& o, const Vector3& d, const Vector3& c, const Quaternion& q, const Vector3& h,
                        float& t, Vector3& n) {
    Quaternion inv = Quaternion::Inverse(q);
    // In the box's own frame its faces line up with the axes. A rotation keeps lengths, so
    // distances found there hold in the world as well.
    Vector3 lo = inv * (o - c), ld = inv * d;
    if (std::fabs(lo.x) <= h.x && std::fabs(lo.y) <= h.y && std::fabs(lo.z) <= h.z) return false; // inside
    // Starting tmin at 0 rejects boxes behind the ray: their tmax turns negative and falls below
    // it.
    float tmin = 0.0f, tmax = 1e30f;
    int axis = -1;
    float sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(ld[i]) < EPS) {
            // Parallel to this pair of faces, the ray either stays between them all along or never
            // gets there.
            if (lo[i] < -h[i] || lo[i] > h[i]) return false;
            continue;
        }
        float inv_d = 1.0f / ld[i];
        float t1 = (-h[i] - lo[i]) * inv_d, t2 = (h[i] - lo[i]) * inv_d;
        // The ray enters through the negative face unless it travels towards negative values, when
        // the swap makes it the positive one. From (-5,0,0) along (1,0,0) to a unit half-extent
        // box at the origin, t1 is 4, t2 is 6 and the normal (-1,0,0).
        float s = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (axis < 0) return false;
    Vector3 ln;
    ln[axis] = sign;
    t = tmin;
    n = q * ln;
    return true;
}

bool Geometry3D::RayCapsule(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, float r, float& t,
                            Vector3& n) {
    Vector3 closest = ClosestOnSegment(a, b, o);
    if ((o - closest).SqrMagnitude() <= r * r) return false; // inside
    bool hit = false;
    float best = 1e30f;
    Vector3 bestN;
    // The side: a cylinder about the axis, kept between the two ends.
    Vector3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    if (len2 > EPS) {
        Vector3 ao = o - a;
        float abd = Vector3::Dot(ab, d), abao = Vector3::Dot(ab, ao);
        // The quadratic for the distance to the axis line, multiplied by len2 to avoid divisions,
        // with B as half the usual middle term. For a=(0,0,0), b=(0,2,0), r=1 and a ray from
        // (-5,1,0) along (1,0,0): A=4, B=-20, C=96, so tt = (20 - 4) / 4 = 4.
        float A = len2 - abd * abd;
        float B = len2 * Vector3::Dot(ao, d) - abao * abd;
        float C = len2 * Vector3::Dot(ao, ao) - abao * abao - r * r * len2;
        // A is near zero when the ray runs parallel to the axis; then only the end spheres can be
        // hit.
        if (std::fabs(A) > EPS) {
            float disc = B * B - A * C;
            if (disc >= 0.0f) {
                float tt = (-B - std::sqrt(disc)) / A;
                float along = abao + tt * abd;
                // along is the hit's position on the axis times len2, so 0 to len2 spans the side;
                // hits beyond it belong to the ends.
                if (tt >= 0.0f && along >= 0.0f && along <= len2) {
                    Vector3 p = o + d * tt;
                    best = tt;
                    bestN = (p - (a + ab * (along / len2))).Normalized();
                    hit = true;
                }
            }
        }
    }
    for (const Vector3& end : {a, b}) {
        float tt = 0.0f;
        Vector3 nn;
        // Whole spheres can be tested because their inner halves lie within the capsule, so the
        // nearest hit is still on its outer surface.
        if (RaySphere(o, d, end, r, tt, nn) && tt < best) {
            best = tt;
            bestN = nn;
            hit = true;
        }
    }
    if (!hit) return false;
    t = best;
    n = bestN;
    return true;
}

bool Geometry3D::RayTriangle(const Vector3& o, const Vector3& d, const Vector3& v0, const Vector3& v1,
                             const Vector3& v2, float& t, float& u, float& v) {
    Vector3 e1 = v1 - v0, e2 = v2 - v0;
    // The Möller–Trumbore method: it solves for t, u and v directly, without building the plane
    // first. With corners (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25,0.5,1) along (0,0,-1),
    // det is 1, u 0.25, v 0.5 and t 1.
    Vector3 p = Vector3::Cross(d, e2);
    float det = Vector3::Dot(e1, p);
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    Vector3 s = o - v0;
    u = Vector3::Dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) return false;
    Vector3 q = Vector3::Cross(s, e1);
    v = Vector3::Dot(d, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return false;
    t = Vector3::Dot(e2, q) * inv;
    return t >= 0.0f;
}

Vector3 Geometry3D::ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
    Vector3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    if (len2 < EPS) return a;
    float s = std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * s;
}

Vector3 Geometry3D::ClosestOnBox(const Vector3& c, const Quaternion& q, const Vector3& h, const Vector3& p) {
    Vector3 local = Quaternion::Inverse(q) * (p - c);
    // A point already inside is left unchanged. The half extents must not be negative, as clamp
    // needs its lower bound first.
    for (int i = 0; i < 3; ++i) local[i] = std::clamp(local[i], -h[i], h[i]);
    return c + q * local;
}

// After the region tests of the usual closest-point-on-triangle routine.
Vector3 Geometry3D::ClosestOnTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& p) {
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    Vector3 bp = p - b;
    float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    // vc, vb and va are the unscaled weights of c, b and a; one at or below zero puts p beyond the
    // opposite edge.
    float vc = d1 * d4 - d3 * d2;
    // d1 - d3 equals the squared length of ab, so the quotient is the fraction along it. For
    // a=(0,0,0), b=(4,0,0), c=(0,4,0), p=(2,-1,3), d1 is 8 and d3 is -8, giving 0.5 and the point
    // (2,0,0).
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = 1.0f / (va + vb + vc);
    // Past the corner and edge tests p projects inside the face; dividing by the sum makes the
    // weights add up to 1, with a taking the rest.
    float v = vb * denom, w = vc * denom;
    return a + ab * v + ac * w;
}

} // namespace engine
