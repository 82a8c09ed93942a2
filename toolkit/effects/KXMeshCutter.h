#pragma once
// Splits a triangle mesh by a plane given in the mesh's own coordinates into two new meshes, one per half-space,
// each closed by a flat cap whose texture coordinates are projected onto the plane.
//
// A point lies on side 1 when Dot(normal, point) + distance > 0, else on side 0 (a vertex on the plane is side 0).
// Each side keeps every source vertex of that side, gets one cut point per cut source edge (cut points are shared
// between triangles that share source vertex indices) and a cap of its own vertices, fanned from the first one.
// The cap is right for convex or centre-star-shaped sections only; several loops or a concave loop give a wrong cap.
// One cutter serves many cuts; its fields hold the last cut's data until the next.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/assets/Mesh.h"
#include "engine/math/Plane.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class KXMeshCutter {
public:
    struct VertexInfo {
        engine::Vector3 Pos;
        engine::Vector2 Uv;
    };
    // Where a source vertex went: its index in the vertex list of side `Side`.
    struct VertexMapping {
        int Side = 0;
        int Index = 0;
    };
    // A source edge already cut while building one side, and the index of its cut point in that side's list.
    struct CutEdge {
        int VertexIndex1 = 0;
        int VertexIndex2 = 0;
        int CutPointSideIndex = 0;
        // The same edge in either order.
        bool IsEqual(int index1, int index2) const {
            return (VertexIndex1 == index1 && VertexIndex2 == index2) ||
                   (VertexIndex1 == index2 && VertexIndex2 == index1);
        }
    };
    // One cut point on the cap outline.
    struct ConvexHullPoint {
        engine::Vector2 SectionPos;
        int SideVertexIndex = 0;
        float Dot = 0.0f;
    };
    // The cut edges of one side, with an index on the unordered vertex pair (the first edge of a pair wins).
    struct CutEdgeList {
        std::vector<CutEdge> edges;
        std::unordered_map<std::uint64_t, std::size_t> byPair;
    };

    std::array<std::vector<VertexInfo>, 2> mSideVertexInfo;
    std::vector<VertexMapping> mVertiesMappings;
    std::vector<engine::Vector3> mVerties;
    std::vector<engine::Vector2> mUvs;
    std::vector<int> mTriangles;
    engine::Plane mLocalPlane;

    // mesh1 gets the part on the negative side of the plane (side 0), mesh2 the part on the positive side.
    void CutMesh(const engine::Mesh& mesh, const engine::Plane& localPlane, std::shared_ptr<engine::Mesh>& mesh1,
                 std::shared_ptr<engine::Mesh>& mesh2, engine::Vector2 uvOffset, engine::Vector2 uvSize, bool isQuad,
                 bool isCenter);

    // Reads the source and puts every source vertex into the list of its side.
    void PreVertex(const engine::Mesh& mesh);
    // One half: positions, first texture coordinates and one triangle list.
    std::shared_ptr<engine::Mesh> CalcMesh(int side, engine::Vector2 uvOffset, engine::Vector2 uvSize, bool isQuad,
                                           bool isCenter);
    // Projects the side's vertices from startIndex on onto the plane and maps them into uvOffset .. uvOffset + uvSize.
    void CalcUvsFromSideVertex(int side, int startIndex, engine::Vector2 uvOffset, engine::Vector2 uvSize, bool isQuad,
                               bool isCenter);
    CutEdge* QueryCutEdge(CutEdgeList& edges, int index1, int index2);
    // The point where the plane crosses the edge from vIndex1 (on the side being built) to vIndex2; an edge that
    // starts on the plane is cut at its start. "Must hit!" and the zero vertex when the edge does not reach the plane.
    VertexInfo CalcCutPoint(int vIndex1, int vIndex2);
    // Orders the outline points around their centroid.
    void SortEdge(std::vector<ConvexHullPoint>& outline, int side);

    int SideOf(const engine::Vector3& point) const { return mLocalPlane.GetDistanceToPoint(point) > 0.0f ? 1 : 0; }

private:
    // The plane's in-plane axes u and w.
    void PlaneBasis(engine::Vector3& u, engine::Vector3& w) const;
    // The index of the cut point of source edge (a, b) in side's list, made on first use.
    int CutIndex(int side, int a, int b, CutEdgeList& edges, std::vector<ConvexHullPoint>& outline);
    void AddCap(int side, std::vector<ConvexHullPoint>& outline, std::vector<int>& triangles, engine::Vector2 uvOffset,
                engine::Vector2 uvSize, bool isQuad, bool isCenter);
};
