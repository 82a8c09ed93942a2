/*
 * Gathers vertices and triangle indices in two growing lists and turns them into a mesh. The Add
 * methods append, and those that add whole shapes shift their indices by the number of vertices
 * already there. Indices are not checked when added; FillMesh filters out the bad triangles at the
 * end.
 */
#include "engine/ui/VertexHelper.h"

#include "engine/assets/Mesh.h"

namespace engine {

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int i) const {
    if (i < 0 || i >= currentVertCount()) {
        vertex = UIVertex();
        return;
    }
    vertex = m_vertices[static_cast<size_t>(i)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int i) {
    if (i < 0 || i >= currentVertCount()) return;
    m_vertices[static_cast<size_t>(i)] = vertex;
}

void VertexHelper::AddVert(const Vector3& position, const Color32& color, const Vector2& uv0) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    m_vertices.push_back(v);
}

void VertexHelper::AddVert(const Vector3& position, const Color32& color, const Vector2& uv0, const Vector2& uv1,
                           const Vector3& normal, const Vector4& tangent) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    v.uv1 = uv1;
    v.normal = normal;
    v.tangent = tangent;
    m_vertices.push_back(v);
}

void VertexHelper::AddTriangle(int idx0, int idx1, int idx2) {
    m_indices.push_back(idx0);
    m_indices.push_back(idx1);
    m_indices.push_back(idx2);
}

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
    // Taken before the four pushes, so it is the index of the first corner. With 8 vertices
    // present the triangles are 8, 9, 10 and 10, 11, 8.
    int start = currentVertCount();
    for (const UIVertex& v : quad) m_vertices.push_back(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& vertices, const std::vector<int>& indices) {
    int start = currentVertCount();
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    // The incoming indices count from the stream's own first vertex; with 4 vertices present,
    // index 2 becomes 6.
    for (int i : indices) m_indices.push_back(start + i);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& vertices) {
    // Leftover vertices that do not fill a triangle are dropped: of 7, the first 6 are used.
    size_t whole = vertices.size() - vertices.size() % 3;
    for (size_t i = 0; i < whole; ++i) {
        // The index is read before the push, when the count equals the position the new vertex
        // will get.
        m_indices.push_back(currentVertCount());
        m_vertices.push_back(vertices[i]);
    }
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(m_indices.size());
    // Shared vertices are repeated, so a quad's 4 vertices and 6 indices give 6 entries.
    for (int i : m_indices)
        if (i >= 0 && i < currentVertCount()) stream.push_back(m_vertices[static_cast<size_t>(i)]);
}

void VertexHelper::DropInvalidTriangles() {
    std::vector<int> kept;
    kept.reserve(m_indices.size());
    int n = currentVertCount();
    // Adding 2 to t avoids subtracting from an unsigned size, which would wrap on an empty list.
    // An incomplete last triple is dropped as well.
    for (size_t t = 0; t + 2 < m_indices.size(); t += 3) {
        int a = m_indices[t], b = m_indices[t + 1], c = m_indices[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        kept.insert(kept.end(), {a, b, c});
    }
    m_indices.swap(kept);
}

void VertexHelper::FillMesh(Mesh& mesh) const {
    mesh.Clear();
    for (const UIVertex& v : m_vertices) {
        mesh.vertices.push_back(v.position);
        mesh.normals.push_back(v.normal);
        mesh.tangents.push_back(v.tangent);
        mesh.colors.push_back(Color(v.color));
        mesh.uv.push_back(v.uv0);
        mesh.uv2.push_back(v.uv1);
    }
    // The method is const, so the filter runs on a copy and the helper's own indices stay as they
    // were.
    VertexHelper copy(*this);
    copy.DropInvalidTriangles();
    mesh.SetTriangles(copy.m_indices);
    mesh.MarkChanged();
}

} // namespace engine
