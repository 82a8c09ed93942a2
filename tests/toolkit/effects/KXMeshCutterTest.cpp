#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/toolkit/effects/KXMeshCutterFixtures.h"
#include "toolkit/effects/KXMeshCutter.h"

using namespace engine;
using meshcut_test::CubeKind;
using meshcut_test::MakeCube;

namespace {

Plane Through(Vector3 normal, Vector3 point) { return Plane(normal, point); }

// The source edges whose ends lie on different sides, each unordered index pair once.
int CrossingEdges(const Mesh& mesh, const Plane& plane) {
    std::set<std::pair<int, int>> edges;
    auto tris = mesh.triangles();
    for (std::size_t t = 0; t < tris.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            int a = tris[t + k], b = tris[t + (k + 1) % 3];
            if (plane.GetSide(mesh.vertices[a]) != plane.GetSide(mesh.vertices[b]))
                edges.insert({std::min(a, b), std::max(a, b)});
        }
    return static_cast<int>(edges.size());
}

struct Cut {
    std::shared_ptr<Mesh> side[2];
};

Cut CutWith(KXMeshCutter& cutter, const Mesh& mesh, const Plane& plane, Vector2 uvOffset = Vector2(0, 0),
            Vector2 uvSize = Vector2(1, 1), bool isQuad = true, bool isCenter = true) {
    Cut c;
    cutter.CutMesh(mesh, plane, c.side[0], c.side[1], uvOffset, uvSize, isQuad, isCenter);
    return c;
}

// ---- counts and winding of both halves

struct CountCase {
    const char* name;
    CubeKind kind;
    Vector3 normal, point;
    int source[2];    // source vertices on each side
    int cutEdges;     // cut points per side
    int sideTris[2];  // triangles of each side without its cap
};

class CutterCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(CutterCounts, EachSideKeepsItsVerticesAndGetsACapWoundOutward) {
    const CountCase& c = GetParam();
    auto mesh = MakeCube(c.kind);
    Plane plane = Through(c.normal, c.point);
    ASSERT_EQ(CrossingEdges(*mesh, plane), c.cutEdges) << "fixture";
    test_support::LogCapture log;
    KXMeshCutter cutter;
    Cut cut = CutWith(cutter, *mesh, plane);
    EXPECT_TRUE(log.Errors().empty());

    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const Mesh& m = *cut.side[s];
        const int n = c.cutEdges;
        const int cap = n >= 3 ? n : 0;
        ASSERT_EQ(m.vertexCount(), c.source[s] + n + cap);
        ASSERT_EQ(static_cast<int>(m.uv.size()), m.vertexCount());
        EXPECT_TRUE(m.normals.empty());
        EXPECT_EQ(m.subMeshCount(), 1);
        auto tris = m.triangles();
        ASSERT_EQ(static_cast<int>(tris.size()), 3 * (c.sideTris[s] + (cap ? n - 2 : 0)));

        // The source vertices of the side come first, in source order, with their texture coordinates.
        int k = 0;
        for (int i = 0; i < mesh->vertexCount(); ++i) {
            if ((plane.GetSide(mesh->vertices[i]) ? 1 : 0) != s) continue;
            EXPECT_EQ(m.vertices[k], mesh->vertices[i]);
            EXPECT_EQ(m.uv[k], mesh->uv[i]);
            ++k;
        }
        // Cut points and their cap copies lie on the plane; the cap copies are the cut points in another order.
        std::multiset<std::tuple<float, float, float>> cutPoints, capPoints;
        for (int i = c.source[s]; i < m.vertexCount(); ++i) {
            EXPECT_NEAR(plane.GetDistanceToPoint(m.vertices[i]), 0.0f, 1e-5f);
            auto key = std::make_tuple(m.vertices[i].x, m.vertices[i].y, m.vertices[i].z);
            (i < c.source[s] + n ? cutPoints : capPoints).insert(key);
        }
        if (cap) {
            EXPECT_EQ(cutPoints, capPoints);
        }

        // The cap triangles use only the cap's own vertices.
        const int capStart = c.source[s] + n;
        int capTris = 0;
        for (std::size_t t = 0; t < tris.size(); t += 3)
            if (tris[t] >= capStart && tris[t + 1] >= capStart && tris[t + 2] >= capStart) ++capTris;
        EXPECT_EQ(capTris, cap ? n - 2 : 0);

        // Every face of the convex half looks away from its middle.
        if (m.vertexCount() == 0) continue;
        Vector3 middle;
        for (const auto& v : m.vertices) middle += v;
        middle /= static_cast<float>(m.vertexCount());
        int faced = 0;
        for (std::size_t t = 0; t < tris.size(); t += 3) {
            Vector3 a = m.vertices[tris[t]], b = m.vertices[tris[t + 1]], cc = m.vertices[tris[t + 2]];
            Vector3 normal = Vector3::Cross(b - a, cc - a);
            if (normal.Magnitude() < 1e-6f) continue; // a sliver between points on one line of the outline
            EXPECT_GT(Vector3::Dot(normal, (a + b + cc) / 3.0f - middle), 0.0f) << "triangle " << t / 3;
            ++faced;
        }
        EXPECT_GE(faced, static_cast<int>(tris.size()) / 3 / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Planes, CutterCounts,
    ::testing::Values(
        // Four side edges and four side diagonals cross y = 0.1.
        CountCase{"SharedLevel", CubeKind::Shared, Vector3::up, Vector3(0, 0.1f, 0), {4, 4}, 8, {14, 14}},
        // Each side face has its own two side edges and its diagonal: one cut point per split edge.
        CountCase{"SeamsLevel", CubeKind::Seams, Vector3::up, Vector3(0, 0.1f, 0), {12, 12}, 12, {14, 14}},
        // The hexagonal section: six cube edges and all six face diagonals cross.
        CountCase{"SharedSlanted", CubeKind::Shared, Vector3(1, 1, 1), Vector3::zero, {4, 4}, 12, {18, 18}},
        // Each face: the two edges at its lone corner and its diagonal.
        CountCase{"SeamsSlanted", CubeKind::Seams, Vector3(1, 1, 1), Vector3::zero, {12, 12}, 18, {18, 18}},
        CountCase{"MissesAbove", CubeKind::Shared, Vector3::up, Vector3(0, 2, 0), {8, 0}, 0, {12, 0}},
        CountCase{"MissesBelow", CubeKind::Seams, Vector3::up, Vector3(0, -2, 0), {0, 24}, 0, {0, 12}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a vertex on the plane

class CutterVertexOnPlane : public ::testing::TestWithParam<CubeKind> {};

TEST_P(CutterVertexOnPlane, CountsAsSideZeroAndItsEdgesAreCutAtTheVertex) {
    auto mesh = MakeCube(GetParam());
    // x + y = 0 holds four corners; the two corners with x = y = 0.5 are above it.
    Plane plane = Through(Vector3(1, 1, 0), Vector3::zero);
    test_support::LogCapture log;
    KXMeshCutter cutter;
    Cut cut = CutWith(cutter, *mesh, plane);

    auto isOnPlane = [&](int v) { return plane.GetDistanceToPoint(mesh->vertices[v]) == 0.0f; };
    int onPlane = 0;
    for (int i = 0; i < mesh->vertexCount(); ++i) {
        if (!isOnPlane(i)) continue;
        ++onPlane;
        EXPECT_EQ(cutter.mVertiesMappings[i].Side, 0);
    }
    ASSERT_EQ(onPlane, GetParam() == CubeKind::Shared ? 4 : 12);
    auto same = [](const KXMeshCutter::VertexInfo& v, Vector3 p, Vector2 uv) {
        return v.Pos.x == p.x && v.Pos.y == p.y && v.Pos.z == p.z && v.Uv.x == uv.x && v.Uv.y == uv.y;
    };
    // Each edge from an on-plane vertex to side 1 is cut exactly at that vertex, seen from either side, and each
    // side's mesh holds that cut point.
    auto tris = mesh->triangles();
    int edges = 0;
    for (std::size_t t = 0; t < tris.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            int a = tris[t + k], b = tris[t + (k + 1) % 3];
            if (isOnPlane(b)) std::swap(a, b);
            if (!isOnPlane(a) || !plane.GetSide(mesh->vertices[b])) continue;
            ++edges;
            const Vector3 p = mesh->vertices[a];
            const Vector2 uv = mesh->uv[a];
            EXPECT_TRUE(same(cutter.CalcCutPoint(a, b), p, uv)) << a << "-" << b;
            EXPECT_TRUE(same(cutter.CalcCutPoint(b, a), p, uv)) << b << "-" << a;
            for (int s = 0; s < 2; ++s) {
                const auto& list = cutter.mSideVertexInfo[s];
                EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const auto& v) { return same(v, p, uv); }))
                    << "side " << s;
            }
        }
    EXPECT_GT(edges, 0);
    EXPECT_FALSE(log.HasError("Must hit!"));
    EXPECT_GT(cut.side[1]->triangles().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cubes, CutterVertexOnPlane, ::testing::Values(CubeKind::Shared, CubeKind::Seams),
                         [](const auto& info) { return info.param == CubeKind::Shared ? "Shared" : "Seams"; });

// ---- cut points of edges that do not reach the plane

struct MissCase {
    const char* name;
    Vector3 a, b;
};

class CutterMustHit : public ::testing::TestWithParam<MissCase> {};

TEST_P(CutterMustHit, LogsAndAnswersTheZeroVertex) {
    Mesh mesh;
    mesh.vertices = {GetParam().a, GetParam().b};
    mesh.uv = {Vector2(0.3f, 0.4f), Vector2(0.7f, 0.9f)};
    KXMeshCutter cutter;
    cutter.mLocalPlane = Plane(Vector3::up, Vector3::zero);
    cutter.PreVertex(mesh);
    test_support::LogCapture log;
    KXMeshCutter::VertexInfo v = cutter.CalcCutPoint(0, 1);
    EXPECT_TRUE(log.HasLine(LogType::Error, "Must hit!"));
    EXPECT_EQ(v.Pos, Vector3::zero);
    EXPECT_EQ(v.Uv, Vector2(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Edges, CutterMustHit,
                         ::testing::Values(MissCase{"Parallel", Vector3(0, -1, 0), Vector3(3, -1, 2)},
                                           MissCase{"Away", Vector3(0, -1, 0), Vector3(0, -2, 0)},
                                           MissCase{"Degenerate", Vector3(1, -1, 1), Vector3(1, -1, 1)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CutterEdges, AnEdgeIsFoundInEitherOrder) {
    KXMeshCutter::CutEdge e{3, 7, 11};
    EXPECT_TRUE(e.IsEqual(3, 7));
    EXPECT_TRUE(e.IsEqual(7, 3));
    EXPECT_FALSE(e.IsEqual(3, 3));
    EXPECT_FALSE(e.IsEqual(7, 11));
}

// ---- cap texture coordinates

struct CapUvCase {
    const char* name;
    Vector3 boxSize, boxOffset;
    bool isQuad, isCenter;
    // The span of the cap's coordinates as fractions of SectionUvSize, first along u, then along w.
    float uFrom, uTo, wFrom, wTo;
};

class CutterCapUvs : public ::testing::TestWithParam<CapUvCase> {};

TEST_P(CutterCapUvs, SpanTheirShareOfTheRectangle) {
    const CapUvCase& c = GetParam();
    auto mesh = MakeCube(CubeKind::Shared, c.boxSize, c.boxOffset);
    const Vector2 offset(0.25f, -1.0f), size(2.0f, 4.0f);
    KXMeshCutter cutter;
    // Level plane: u runs along x, w along -z.
    Cut cut = CutWith(cutter, *mesh, Plane(Vector3::up, Vector3(0, 0.1f, 0)), offset, size, c.isQuad, c.isCenter);
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const Mesh& m = *cut.side[s];
        const int capStart = 4 + 8;
        ASSERT_EQ(m.vertexCount(), capStart + 8);
        Vector2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
        for (int i = capStart; i < m.vertexCount(); ++i) {
            lo = Vector2::Min(lo, m.uv[i]);
            hi = Vector2::Max(hi, m.uv[i]);
        }
        EXPECT_NEAR(lo.x, offset.x + size.x * c.uFrom, 1e-5f);
        EXPECT_NEAR(hi.x, offset.x + size.x * c.uTo, 1e-5f);
        EXPECT_NEAR(lo.y, offset.y + size.y * c.wFrom, 1e-5f);
        EXPECT_NEAR(hi.y, offset.y + size.y * c.wTo, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Mappings, CutterCapUvs,
    ::testing::Values(CapUvCase{"Stretched", Vector3(2, 1, 1), Vector3::zero, false, false, 0, 1, 0, 1},
                      // A 2 x 1 section in a square frame: the short axis covers the middle half.
                      CapUvCase{"Quad", Vector3(2, 1, 1), Vector3::zero, true, false, 0, 1, 0.25f, 0.75f},
                      // x from 0 to 2 centred on the origin's projection: the frame runs from -2 to 2.
                      CapUvCase{"Centred", Vector3(2, 1, 1), Vector3(1, 0, 0), false, true, 0.5f, 1, 0, 1},
                      CapUvCase{"QuadCentred", Vector3(2, 1, 1), Vector3(1, 0, 0), true, true, 0.5f, 1, 0.25f,
                                0.75f}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- one cutter, many cuts

TEST(CutterReuse, EachCutStartsAfresh) {
    auto mesh = MakeCube(CubeKind::Shared);
    KXMeshCutter cutter;
    Cut first = CutWith(cutter, *mesh, Plane(Vector3::up, Vector3(0, 0.1f, 0)));
    Cut second = CutWith(cutter, *mesh, Plane(Vector3::up, Vector3(0, 2, 0)));
    EXPECT_EQ(first.side[0]->vertexCount(), 20);
    EXPECT_EQ(second.side[0]->vertexCount(), 8);
    EXPECT_EQ(second.side[1]->vertexCount(), 0);
    EXPECT_EQ(cutter.mSideVertexInfo[0].size(), 8u);
    EXPECT_EQ(cutter.mVertiesMappings.size(), 8u);
    // Cutting a half again gives a closed quarter.
    Cut quarter = CutWith(cutter, *first.side[1], Plane(Vector3::right, Vector3(0.2f, 0, 0)));
    EXPECT_GT(quarter.side[0]->triangles().size(), 0u);
    EXPECT_GT(quarter.side[1]->triangles().size(), 0u);
}

} // namespace
