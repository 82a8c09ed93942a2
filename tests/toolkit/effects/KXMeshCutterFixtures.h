#pragma once
// Meshes for the cutting and jelly tests: a unit cube about the origin whose triangles share its 8 corners, and one
// with split seams (4 vertices of its own per face, 24 in all). Faces are wound so that (B - A) x (C - A) points
// out of the cube. Each face runs c0 = N/2 - U/2 - V/2, c1 = N/2 + U/2 - V/2, c2, c3 with U and V positive axes,
// split along its c0-c2 diagonal.
#include <array>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/assets/Mesh.h"

namespace meshcut_test {

using namespace engine;

enum class CubeKind { Shared, Seams };

// size scales the unit cube per axis, offset moves it.
inline std::shared_ptr<Mesh> MakeCube(CubeKind kind, Vector3 size = Vector3::one, Vector3 offset = Vector3::zero) {
    struct Face {
        Vector3 n, u, v;
    };
    const Face faces[] = {
        {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)},  {Vector3(-1, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0)},
        {Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(1, 0, 0)},  {Vector3(0, -1, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)},
        {Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 1, 0)},  {Vector3(0, 0, -1), Vector3(0, 1, 0), Vector3(1, 0, 0)},
    };
    auto mesh = std::make_shared<Mesh>("Cube");
    std::map<std::tuple<float, float, float>, int> shared;
    std::vector<int> triangles;
    auto vertex = [&](Vector3 p, Vector2 faceUv) {
        Vector3 placed = Vector3::Scale(p, size) + offset;
        if (kind == CubeKind::Shared) {
            auto key = std::make_tuple(p.x, p.y, p.z);
            if (auto it = shared.find(key); it != shared.end()) return it->second;
            shared[key] = mesh->vertexCount();
            mesh->uv.emplace_back(p.x + 0.5f, p.y + 0.5f);
        } else {
            mesh->uv.push_back(faceUv);
        }
        mesh->vertices.push_back(placed);
        return mesh->vertexCount() - 1;
    };
    for (const Face& f : faces) {
        const std::array<Vector3, 4> corners = {f.n * 0.5f - f.u * 0.5f - f.v * 0.5f, f.n * 0.5f + f.u * 0.5f - f.v * 0.5f,
                                                f.n * 0.5f + f.u * 0.5f + f.v * 0.5f, f.n * 0.5f - f.u * 0.5f + f.v * 0.5f};
        const std::array<Vector2, 4> uvs = {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)};
        int i[4];
        for (int k = 0; k < 4; ++k) i[k] = vertex(corners[static_cast<std::size_t>(k)], uvs[static_cast<std::size_t>(k)]);
        triangles.insert(triangles.end(), {i[0], i[1], i[2], i[0], i[2], i[3]});
    }
    mesh->SetTriangles(triangles);
    return mesh;
}

} // namespace meshcut_test
