/*
 * Cuts a mesh in two along a plane in its local space and closes each half with a textured cap.
 * PreVertex sorts the vertices into one list per side and records where each went; CalcMesh then
 * runs once per side, keeping whole triangles, clipping crossed ones and collecting the new cut
 * points as an outline. AddCap orders that outline around its centre and fills it with a fan. The
 * side lists are shared state: cut points and cap vertices are appended to them, and triangle
 * indices refer to them directly, so entries must never be reordered.
 */
#include "toolkit/effects/KXMeshCutter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"
#include "engine/runtime/Log.h"

using engine::Mesh;
using engine::Plane;
using engine::Vector2;
using engine::Vector3;

namespace {

// Gives an edge the same key in either direction: (3, 7) and (7, 3) both put 7 in the upper half
// and 3 in the lower.
std::uint64_t PairKey(int a, int b) {
    auto lo = static_cast<std::uint32_t>(std::min(a, b));
    auto hi = static_cast<std::uint32_t>(std::max(a, b));
    return (static_cast<std::uint64_t>(hi) << 32) | lo;
}

// A zero extent (all cap points on one line) maps to the start of the range instead of dividing by zero.
float Fraction(float value, float lo, float size) { return size != 0.0f ? (value - lo) / size : 0.0f; }

} // namespace

void KXMeshCutter::CutMesh(const Mesh& mesh, const Plane& localPlane, std::shared_ptr<Mesh>& mesh1,
                           std::shared_ptr<Mesh>& mesh2, Vector2 uvOffset, Vector2 uvSize, bool isQuad,
                           bool isCenter) {
    // Stored first because the later steps read the plane from the member. The source mesh is read
    // only by PreVertex, which copies what is needed.
    mLocalPlane = localPlane;
    PreVertex(mesh);
    mesh1 = CalcMesh(0, uvOffset, uvSize, isQuad, isCenter);
    mesh2 = CalcMesh(1, uvOffset, uvSize, isQuad, isCenter);
}

void KXMeshCutter::PreVertex(const Mesh& mesh) {
    mVerties = mesh.vertices;
    mUvs = mesh.uv;
    mUvs.resize(mVerties.size()); // a mesh without texture coordinates reads as (0, 0)
    mTriangles = mesh.triangles();
    mVertiesMappings.clear();
    mVertiesMappings.reserve(mVerties.size());
    // Emptied so that one cutter can be used for several cuts in turn.
    for (auto& list : mSideVertexInfo) list.clear();
    for (std::size_t i = 0; i < mVerties.size(); ++i) {
        int s = SideOf(mVerties[i]);
        auto& list = mSideVertexInfo[static_cast<std::size_t>(s)];
        list.push_back(VertexInfo{mVerties[i], mUvs[i]});
        // Maps an original index to its side and its place there. If vertices 0, 1 and 2 fall on
        // sides 0, 1 and 0, the mappings are (0, 0), (1, 0) and (0, 1).
        mVertiesMappings.push_back(VertexMapping{s, static_cast<int>(list.size()) - 1});
    }
}

// The result points into the edge vector and holds only until the next edge is added; CutIndex
// reads it at once.
KXMeshCutter::CutEdge* KXMeshCutter::QueryCutEdge(CutEdgeList& edges, int index1, int index2) {
    auto it = edges.byPair.find(PairKey(index1, index2));
    return it == edges.byPair.end() ? nullptr : &edges.edges[it->second];
}

KXMeshCutter::VertexInfo KXMeshCutter::CalcCutPoint(int vIndex1, int vIndex2) {
    const Vector3& a = mVerties[static_cast<std::size_t>(vIndex1)];
    const Vector3& b = mVerties[static_cast<std::size_t>(vIndex2)];
    // Along the edge the signed distance runs linearly from da to db; the plane lies where it is zero. Taking the
    // fraction from the two distances keeps an end that lies on the plane at exactly t = 0 or t = 1.
    float da = mLocalPlane.GetDistanceToPoint(a);
    float db = mLocalPlane.GetDistanceToPoint(b);
    float length = (b - a).Magnitude();
    float along = length > 0.0f ? (db - da) / length : 0.0f; // the plane-normal part of the unit direction
    // For distances -1 and 3 this gives t = 1 / 4, a quarter of the way from a to b. Edges of no
    // length or parallel to the plane get -1, which the next test rejects.
    float t = length > 0.0f && !engine::Mathf::Approximately(along, 0.0f) ? -da / (db - da) : -1.0f;
    // Written as a negation so that NaN fails as well. The default vertex returned still fills a
    // slot, which keeps the index handed out by CutIndex valid.
    if (!(t >= 0.0f) || !std::isfinite(t)) {
        engine::Log::Error("Must hit!");
        return VertexInfo{};
    }
    const Vector2& ua = mUvs[static_cast<std::size_t>(vIndex1)];
    const Vector2& ub = mUvs[static_cast<std::size_t>(vIndex2)];
    return VertexInfo{Vector3::LerpUnclamped(a, b, t), Vector2::LerpUnclamped(ua, ub, t)};
}

// Returns the side-list index of the cut point on edge a-b, creating it on first use. Triangles
// sharing the edge thus share the vertex, and the outline receives each crossed edge once.
int KXMeshCutter::CutIndex(int side, int a, int b, CutEdgeList& edges, std::vector<ConvexHullPoint>& outline) {
    if (CutEdge* found = QueryCutEdge(edges, a, b)) return found->CutPointSideIndex;
    auto& list = mSideVertexInfo[static_cast<std::size_t>(side)];
    int k = static_cast<int>(list.size());
    list.push_back(CalcCutPoint(a, b));
    edges.byPair.emplace(PairKey(a, b), edges.edges.size());
    edges.edges.push_back(CutEdge{a, b, k});
    ConvexHullPoint p;
    p.SideVertexIndex = k;
    outline.push_back(p);
    return k;
}

std::shared_ptr<Mesh> KXMeshCutter::CalcMesh(int side, Vector2 uvOffset, Vector2 uvSize, bool isQuad, bool isCenter) {
    std::vector<ConvexHullPoint> outline;
    CutEdgeList edges;
    std::vector<int> triangles;
    const int vertexCount = static_cast<int>(mVerties.size());
    auto idx = [this](int x) { return mVertiesMappings[static_cast<std::size_t>(x)].Index; };
    auto cut = [&](int x, int y) { return CutIndex(side, x, y, edges, outline); };
    auto emit = [&triangles](int a, int b, int c) { triangles.insert(triangles.end(), {a, b, c}); };

    // Leftover indices that do not make up a full triangle are ignored.
    for (std::size_t t = 0; t + 2 < mTriangles.size(); t += 3) {
        const int tri[3] = {mTriangles[t], mTriangles[t + 1], mTriangles[t + 2]};
        if (std::any_of(std::begin(tri), std::end(tri), [vertexCount](int i) { return i < 0 || i >= vertexCount; }))
            continue; // a triangle naming no vertex has nothing to cut
        // Corners are split into kept and dropped ones, along with their positions in the
        // triangle, which the cases below need to preserve the winding. With no corner on this
        // side nothing is emitted.
        int in[3], out[3], inPos[3], outPos[3];
        int nIn = 0, nOut = 0;
        for (int k = 0; k < 3; ++k) {
            if (mVertiesMappings[static_cast<std::size_t>(tri[k])].Side == side) {
                inPos[nIn] = k;
                in[nIn++] = tri[k];
            } else {
                outPos[nOut] = k;
                out[nOut++] = tri[k];
            }
        }
        if (nIn == 3) {
            emit(idx(tri[0]), idx(tri[1]), idx(tri[2]));
        } else if (nIn == 1) {
            int q0 = idx(in[0]), q1 = cut(in[0], out[0]), q2 = cut(in[0], out[1]);
            // One kept corner leaves a smaller triangle. If b of (a, b, c) is kept, q1 lies on ab
            // and q2 on bc, and (q1, b, q2) turns the same way as the original.
            switch (inPos[0]) {
                case 0: emit(q0, q1, q2); break;
                case 1: emit(q1, q0, q2); break;
                default: emit(q2, q0, q1); break;
            }
        } else if (nIn == 2) {
            int q0 = idx(in[0]), q1 = idx(in[1]), q2 = cut(in[0], out[0]), q3 = cut(in[1], out[0]);
            // Two kept corners leave a four-sided piece, split into two triangles. If a of (a, b,
            // c) is dropped, q2 lies on ab and q3 on ca, giving (q2, b, c) and (q2, c, q3).
            switch (outPos[0]) {
                case 0:
                    emit(q2, q0, q1);
                    emit(q2, q1, q3);
                    break;
                case 1:
                    emit(q0, q2, q1);
                    emit(q1, q2, q3);
                    break;
                default:
                    emit(q0, q1, q3);
                    emit(q0, q3, q2);
                    break;
            }
        }
    }
    // Fewer than three cut points enclose no area, so no cap is made. The cap has to come before
    // the lists are copied out below, as it appends vertices.
    if (outline.size() >= 3) AddCap(side, outline, triangles, uvOffset, uvSize, isQuad, isCenter);

    const auto& list = mSideVertexInfo[static_cast<std::size_t>(side)];
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices.reserve(list.size());
    mesh->uv.reserve(list.size());
    for (const VertexInfo& v : list) {
        mesh->vertices.push_back(v.Pos);
        mesh->uv.push_back(v.Uv);
    }
    mesh->SetTriangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}

// Closes the half with a fan around the first outline point, which suits a convex section: n
// points give n - 2 triangles, so 5 points give 3.
void KXMeshCutter::AddCap(int side, std::vector<ConvexHullPoint>& outline, std::vector<int>& triangles,
                          Vector2 uvOffset, Vector2 uvSize, bool isQuad, bool isCenter) {
    SortEdge(outline, side);
    auto& list = mSideVertexInfo[static_cast<std::size_t>(side)];
    const int s = static_cast<int>(list.size());
    const int n = static_cast<int>(outline.size());
    // The cap has vertices of its own, so that it gets its own texture coordinates.
    for (const ConvexHullPoint& p : outline) {
        VertexInfo copy = list[static_cast<std::size_t>(p.SideVertexIndex)];
        list.push_back(copy);
    }
    // Starting at s limits the new coordinates to the cap's copies; the originals keep those
    // interpolated along the cut edges.
    CalcUvsFromSideVertex(side, s, uvOffset, uvSize, isQuad, isCenter);
    // Side 0 lies behind the plane, so its cap faces along the normal; side 1's faces against it.
    auto pos = [&list](int i) { return list[static_cast<std::size_t>(i)].Pos; };
    for (int i = 1; i + 1 < n; ++i) {
        int b = s + i, c = s + i + 1;
        // The sign tells which way (s, b, c) turns relative to the plane normal, so each triangle
        // can be flipped to suit its side whatever direction the sort produced.
        float d = Vector3::Dot(Vector3::Cross(pos(b) - pos(s), pos(c) - pos(b)), mLocalPlane.normal);
        bool alongWinding = side == 0 ? d > 0.0f : !(d > 0.0f);
        if (alongWinding) triangles.insert(triangles.end(), {s, b, c});
        else triangles.insert(triangles.end(), {s, c, b});
    }
}

void KXMeshCutter::PlaneBasis(Vector3& u, Vector3& w) const {
    const Vector3& n = mLocalPlane.normal;
    u = Vector3::Cross(Vector3::up, n);
    // A normal parallel to the up axis makes the first cross product zero, so the forward axis is
    // used to get a direction within the plane.
    if (u == Vector3::zero) u = Vector3::Cross(n, Vector3::forward);
    w = Vector3::Cross(n, u);
    u = u.Normalized();
    w = w.Normalized();
}

// Projects the cut points onto the plane and orders them by angle around their average, which lies
// inside a convex section. Without this order the fan's triangles would overlap.
void KXMeshCutter::SortEdge(std::vector<ConvexHullPoint>& outline, int side) {
    if (outline.empty()) return;
    Vector3 u, w;
    PlaneBasis(u, w);
    const auto& list = mSideVertexInfo[static_cast<std::size_t>(side)];
    Vector2 sum;
    for (ConvexHullPoint& p : outline) {
        const Vector3& pos = list[static_cast<std::size_t>(p.SideVertexIndex)].Pos;
        p.SectionPos = Vector2(Vector3::Dot(u, pos), Vector3::Dot(w, pos));
        sum += p.SectionPos;
    }
    Vector2 centroid = sum / static_cast<float>(outline.size());
    // The key falls steadily from 1 to -3 as the angle about the centroid grows through a full turn.
    for (ConvexHullPoint& p : outline) {
        Vector2 e = (p.SectionPos - centroid).Normalized();
        // Replaces an arctangent: directions at 90, 180, 270 and 360 degrees give 0, -1, -2 and
        // -3. The ascending sort therefore runs from large angles to small.
        p.Dot = e.y > 0.0f ? e.x : -2.0f - e.x;
    }
    std::sort(outline.begin(), outline.end(),
              [](const ConvexHullPoint& a, const ConvexHullPoint& b) { return a.Dot < b.Dot; });
}

void KXMeshCutter::CalcUvsFromSideVertex(int side, int startIndex, Vector2 uvOffset, Vector2 uvSize, bool isQuad,
                                         bool isCenter) {
    Vector3 u, w;
    PlaneBasis(u, w);
    auto& list = mSideVertexInfo[static_cast<std::size_t>(side)];
    const float F = std::numeric_limits<float>::max();
    Vector2 lo(F, F), hi(-F, -F);
    for (std::size_t i = static_cast<std::size_t>(std::max(startIndex, 0)); i < list.size(); ++i) {
        Vector2 t(Vector3::Dot(list[i].Pos, u), Vector3::Dot(list[i].Pos, w));
        // The raw plane coordinates are parked in Uv during this pass, since scaling them needs
        // the range of all cap vertices.
        list[i].Uv = t;
        lo = Vector2::Min(lo, t);
        hi = Vector2::Max(hi, t);
    }
    // Widens the shorter side evenly to a square so the texture keeps its proportions: a 4 by 2
    // range gets 1 added at both ends of the second axis.
    if (isQuad) {
        Vector2 size = hi - lo;
        float m = std::max(size.x, size.y);
        Vector2 pad((m - size.x) / 2.0f, (m - size.y) / 2.0f);
        lo -= pad;
        hi += pad;
    }
    // Makes the range symmetric about the plane coordinates' origin, which then maps to the middle
    // of the texture area. A range from -1 to 3 becomes -3 to 3, and 0 gives the fraction 0.5.
    if (isCenter) {
        Vector2 e(std::max(std::fabs(hi.x), std::fabs(lo.x)), std::max(std::fabs(hi.y), std::fabs(lo.y)));
        hi = e;
        lo = -e;
    }
    Vector2 size = hi - lo;
    for (std::size_t i = static_cast<std::size_t>(std::max(startIndex, 0)); i < list.size(); ++i) {
        const Vector2 t = list[i].Uv;
        // The fraction is placed in the requested area: with offset 0.5 and size 0.5, a fraction
        // of 0.5 ends at 0.75.
        list[i].Uv = uvOffset + Vector2::Scale(uvSize, Vector2(Fraction(t.x, lo.x, size.x), Fraction(t.y, lo.y, size.y)));
    }
}
