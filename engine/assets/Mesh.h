#pragma once
// Vertex data and triangle lists (one per sub-mesh) that renderers, colliders and cutters share.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetLoadContext.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/scene/Object.h"

namespace engine {

class Mesh : public Object {
public:
    static void Bind(engine::lua::ClassBuilder<Mesh>& c);

    static constexpr const char* KIND = "Mesh";

    Mesh() = default;
    explicit Mesh(std::string meshName) : Object(std::move(meshName)) {}

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    std::vector<Vector2> uv;
    std::vector<Vector2> uv2;
    std::vector<Color> colors;
    Bounds bounds;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int subMeshCount() const { return static_cast<int>(m_subMeshes.size()); }
    // Extra sub-meshes start empty; dropped ones lose their triangles.
    void SetSubMeshCount(int count);

    // Every sub-mesh's triangles, in sub-mesh order.
    std::vector<int> triangles() const;
    // Replaces all triangles with one sub-mesh. Indices must be whole triangles of existing vertices,
    // otherwise nothing changes, an error is logged and the answer is false.
    bool SetTriangles(const std::vector<int>& indices);
    bool SetTriangles(const std::vector<int>& indices, int subMesh, bool calculateBounds = true);
    std::vector<int> GetTriangles(int subMesh = 0) const;

    void RecalculateBounds();
    // Area-weighted face normals, front faces wound clockwise as the camera sees them.
    void RecalculateNormals();
    // Empties triangles and vertex data; one empty sub-mesh remains.
    void Clear(bool keepVertexLayout = true);
    void MarkDynamic() {}
    // Renderers compare this to know the mesh changed; SetTriangles, Clear and the Recalculate calls bump it.
    uint64_t updateCount() const { return m_updateCount; }
    void MarkChanged() { ++m_updateCount; }

    // {"vertices": [[x,y,z]...], "normals", "uv": [[u,v]...], "uv2", "colors": [[r,g,b,a]...],
    //  "triangles": [...] or "subMeshes": [[...], [...]]}; bounds are computed.
    static std::shared_ptr<Object> Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context);

private:
    bool Valid(const std::vector<int>& indices) const;
    std::vector<std::vector<int>> m_subMeshes{std::vector<int>()};
    uint64_t m_updateCount = 0;
};

} // namespace engine
