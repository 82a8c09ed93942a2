#pragma once
// Collects the vertices and index triples of a UI mesh while a graphic builds it.
#include <vector>

#include "engine/ui/UIVertex.h"

namespace engine {

class Mesh;

class VertexHelper {
public:
    VertexHelper() = default;
    VertexHelper(const std::vector<UIVertex>& vertices, const std::vector<int>& indices)
        : m_vertices(vertices), m_indices(indices) {}

    void Clear() {
        m_vertices.clear();
        m_indices.clear();
    }
    int currentVertCount() const { return static_cast<int>(m_vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(m_indices.size()); }

    // Out-of-range indices read a default vertex and write nothing.
    void PopulateUIVertex(UIVertex& vertex, int i) const;
    void SetUIVertex(const UIVertex& vertex, int i);

    void AddVert(const Vector3& position, const Color32& color, const Vector2& uv0);
    void AddVert(const Vector3& position, const Color32& color, const Vector2& uv0, const Vector2& uv1,
                 const Vector3& normal, const Vector4& tangent);
    void AddVert(const UIVertex& vertex) { m_vertices.push_back(vertex); }
    // A triangle naming vertices that do not exist yet is still stored; a graphic checks its mesh when done.
    void AddTriangle(int idx0, int idx1, int idx2);
    // Corners in order; two triangles (0, 1, 2) and (2, 3, 0).
    void AddUIVertexQuad(const UIVertex (&quad)[4]);
    void AddUIVertexStream(const std::vector<UIVertex>& vertices, const std::vector<int>& indices);
    // Every three vertices make one triangle.
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& vertices);
    // The mesh as a triangle list, three vertices per triangle.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;

    const std::vector<UIVertex>& vertices() const { return m_vertices; }
    const std::vector<int>& indices() const { return m_indices; }
    // Drops triangles that name missing vertices.
    void DropInvalidTriangles();
    void FillMesh(Mesh& mesh) const;

private:
    std::vector<UIVertex> m_vertices;
    std::vector<int> m_indices;
};

} // namespace engine
