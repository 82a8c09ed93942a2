/*
 * Turns a posed skeleton into triangle lists by walking its slots in draw order. Each visible
 * region or mesh attachment adds its world vertices, texture coordinates and tinted colours to the
 * current part. A new part starts when the material changes, and indices count from the start of
 * their own part.
 */
#include "engine/skeleton/SkeletonMesh.h"

#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

std::vector<SkeletonMeshPart> SkeletonMesh::Build(const Skeleton& skeleton) {
    std::vector<SkeletonMeshPart> parts;
    // Only the last part is ever extended, so materials A, B, A give three parts and the draw
    // order holds. The returned reference is good only until the next push_back on parts, so each
    // attachment asks for it again.
    auto partFor = [&](const std::shared_ptr<Material>& material) -> SkeletonMeshPart& {
        if (parts.empty() || parts.back().material != material) parts.push_back({material, {}, {}, {}, {}});
        return parts.back();
    };
    for (const Slot* slot : skeleton.drawOrder()) {
        const Attachment* attachment = slot->attachment().get();
        if (!attachment) continue;
        auto material = attachment->material();
        if (!material) continue;
        const Color color(skeleton.color.r * slot->color.r, skeleton.color.g * slot->color.g,
                          skeleton.color.b * slot->color.b, skeleton.color.a * slot->color.a);
        if (color.a <= 0) continue;
        if (auto* region = dynamic_cast<const RegionAttachment*>(attachment)) {
            SkeletonMeshPart& part = partFor(material);
            const int base = static_cast<int>(part.positions.size());
            const auto world = region->ComputeWorldVertices(slot->bone());
            for (int i = 0; i < RegionAttachment::CORNERS; ++i) {
                part.positions.push_back({world[i * 2], world[i * 2 + 1]});
                part.uvs.push_back({region->uvs[i * 2], region->uvs[i * 2 + 1]});
                part.colors.push_back(color);
            }
            // Two triangles share the corner 0 to 2 diagonal. With four vertices already in the
            // part, base is 4 and the indices are 4, 5, 6, 6, 7, 4.
            for (int i : {0, 1, 2, 2, 3, 0}) part.indices.push_back(base + i);
        } else if (auto* mesh = dynamic_cast<const MeshAttachment*>(attachment)) {
            const auto world = mesh->ComputeWorldVertices(*slot, skeleton);
            const std::size_t count = world.size() / 2;
            // Checked before partFor, so a skipped mesh neither opens an empty part nor splits a
            // run.
            if (count == 0 || mesh->uvs.size() < count * 2) continue;
            SkeletonMeshPart& part = partFor(material);
            const int base = static_cast<int>(part.positions.size());
            for (std::size_t i = 0; i < count; ++i) {
                part.positions.push_back({world[i * 2], world[i * 2 + 1]});
                part.uvs.push_back({mesh->uvs[i * 2], mesh->uvs[i * 2 + 1]});
                part.colors.push_back(color);
            }
            for (int t : mesh->geometry->triangles)
                if (t >= 0 && static_cast<std::size_t>(t) < count) part.indices.push_back(base + t);
            // Cuts the list back to whole triangles, 10 indices becoming 9, so the next attachment
            // in this part starts on a triangle boundary.
            part.indices.resize(part.indices.size() - part.indices.size() % 3);
        }
    }
    return parts;
}

} // namespace engine::skeleton
