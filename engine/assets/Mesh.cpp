/*
 * Keeps a mesh's triangle lists in step with its vertices and derives bounds and normals from the
 * two. Triangle lists enter through SetTriangles, which checks them against the current vertex
 * count, so the vertices have to be filled first; Load follows that order too. The vertex arrays
 * are public and can change without the mesh noticing, so after editing them a caller has to
 * recalculate or call MarkChanged to move the update counter.
 */
#include "engine/assets/Mesh.h"

#include <algorithm>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"

namespace engine {
namespace {

// N is how many numbers a point needs; further ones are ignored, so [1, 2, 3, 9] read as a Vector3
// gives (1, 2, 3). An absent key succeeds and leaves out as it was, which makes each array
// optional. A failure can leave out partly filled; Load then drops the whole mesh.
template <class T, std::size_t N>
bool ReadPoints(const nlohmann::json& json, const char* key, std::vector<T>& out) {
    auto it = json.find(key);
    if (it == json.end()) return true;
    if (!it->is_array()) return false;
    out.clear();
    for (const auto& p : *it) {
        if (!p.is_array() || p.size() < N) return false;
        float v[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < N; ++i) {
            if (!p[i].is_number()) return false;
            v[i] = p[i].get<float>();
        }
        if (N == 4 && p.size() >= 4) v[3] = p[3].get<float>();
        if constexpr (std::is_same_v<T, Vector2>) out.emplace_back(v[0], v[1]);
        else if constexpr (std::is_same_v<T, Vector3>) out.emplace_back(v[0], v[1], v[2]);
        else out.emplace_back(v[0], v[1], v[2], v[3]);
    }
    return true;
}

// Checks only that the entries are integers; their range is left to Valid.
bool ReadIndices(const nlohmann::json& list, std::vector<int>& out) {
    if (!list.is_array()) return false;
    for (const auto& i : list) {
        if (!i.is_number_integer()) return false;
        out.push_back(i.get<int>());
    }
    return true;
}

} // namespace

// A negative count is taken as 0.
void Mesh::SetSubMeshCount(int count) {
    m_subMeshes.resize(static_cast<std::size_t>(std::max(count, 0)));
    ++m_updateCount;
}

// Sub-meshes index the same vertex array, so the lists can be joined without shifting any index.
std::vector<int> Mesh::triangles() const {
    std::vector<int> out;
    for (const auto& s : m_subMeshes) out.insert(out.end(), s.begin(), s.end());
    return out;
}

// An empty list passes, which is how a sub-mesh can be emptied. With 4 vertices, indices 0 to 3
// are allowed and 4 is refused.
bool Mesh::Valid(const std::vector<int>& indices) const {
    if (indices.size() % 3 != 0) {
        Log::Error("Mesh " + name + ": the triangle list is not a multiple of 3");
        return false;
    }
    for (int i : indices) {
        if (i < 0 || i >= vertexCount()) {
            Log::Error("Mesh " + name + ": triangle index " + std::to_string(i) + " is out of range");
            return false;
        }
    }
    return true;
}

bool Mesh::SetTriangles(const std::vector<int>& indices) {
    if (!Valid(indices)) return false;
    m_subMeshes.assign(1, indices);
    RecalculateBounds();
    return true;
}

bool Mesh::SetTriangles(const std::vector<int>& indices, int subMesh, bool calculateBounds) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        Log::Error("Mesh " + name + ": no sub-mesh " + std::to_string(subMesh));
        return false;
    }
    if (!Valid(indices)) return false;
    m_subMeshes[static_cast<std::size_t>(subMesh)] = indices;
    // RecalculateBounds bumps the counter itself, so only the other branch has to.
    if (calculateBounds) RecalculateBounds();
    else ++m_updateCount;
    return true;
}

std::vector<int> Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return {};
    return m_subMeshes[static_cast<std::size_t>(subMesh)];
}

// Covers every vertex, including those no triangle uses.
void Mesh::RecalculateBounds() {
    ++m_updateCount;
    if (vertices.empty()) {
        bounds = Bounds();
        return;
    }
    Vector3 lo = vertices.front(), hi = vertices.front();
    for (const auto& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    ++m_updateCount;
    normals.assign(vertices.size(), Vector3());
    for (const auto& s : m_subMeshes) {
        for (std::size_t t = 0; t + 2 < s.size(); t += 3) {
            int a = s[t], b = s[t + 1], c = s[t + 2];
            // Vertices may have been removed since the triangles were checked; such triangles are
            // skipped rather than read past the end.
            if (a >= vertexCount() || b >= vertexCount() || c >= vertexCount()) continue;
            // The cross product is twice as long as the triangle's area, so adding it unnormalized
            // gives large faces more weight. Corners (0,0,0), (0,1,0), (1,0,0) give (0,0,-1).
            Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            normals[a] += face;
            normals[b] += face;
            normals[c] += face;
        }
    }
    for (auto& n : normals) n = n.Normalized();
}

void Mesh::Clear(bool) {
    vertices.clear();
    normals.clear();
    tangents.clear();
    uv.clear();
    uv2.clear();
    colors.clear();
    // One empty list stays, so that sub-mesh 0 still exists for the indexed SetTriangles.
    m_subMeshes.assign(1, std::vector<int>());
    bounds = Bounds();
    ++m_updateCount;
}

std::shared_ptr<Object> Mesh::Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context) {
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    auto fail = [&context](const char* why) -> std::shared_ptr<Object> {
        Log::Error("Mesh " + context.path + ": " + why);
        return nullptr;
    };
    if (json.is_discarded() || !json.is_object()) return fail("not a JSON object");
    auto mesh = std::make_shared<Mesh>(name);
    std::vector<Vector4> colors;
    if (!ReadPoints<Vector3, 3>(json, "vertices", mesh->vertices) || !ReadPoints<Vector3, 3>(json, "normals", mesh->normals) ||
        !ReadPoints<Vector2, 2>(json, "uv", mesh->uv) || !ReadPoints<Vector2, 2>(json, "uv2", mesh->uv2) ||
        !ReadPoints<Vector4, 4>(json, "colors", colors))
        return fail("malformed vertex data");
    for (const auto& c : colors) mesh->colors.emplace_back(c);
    std::vector<std::vector<int>> subMeshes;
    // When both keys are present, subMeshes wins and triangles is not read.
    if (auto it = json.find("subMeshes"); it != json.end()) {
        if (!it->is_array()) return fail("malformed sub-mesh list");
        for (const auto& list : *it) {
            std::vector<int> indices;
            if (!ReadIndices(list, indices)) return fail("malformed sub-mesh list");
            subMeshes.push_back(std::move(indices));
        }
    } else if (auto t = json.find("triangles"); t != json.end()) {
        std::vector<int> indices;
        if (!ReadIndices(*t, indices)) return fail("malformed triangle list");
        subMeshes.push_back(std::move(indices));
    }
    // With no lists in the file the mesh still gets one empty sub-mesh, as a newly made Mesh has.
    if (subMeshes.empty()) subMeshes.emplace_back();
    // The slots must exist first, because SetTriangles refuses a sub-mesh beyond the count.
    mesh->SetSubMeshCount(static_cast<int>(subMeshes.size()));
    for (std::size_t i = 0; i < subMeshes.size(); ++i)
        if (!mesh->SetTriangles(subMeshes[i], static_cast<int>(i), false)) return fail("triangles out of range");
    // Done once here; the calls above pass false to avoid a walk over the vertices for each
    // sub-mesh.
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace engine
