/*
 * Maps a mesh's region-relative texture coordinates onto its page and transforms its vertices into
 * world space. Geometry is held by pointer, so a copy either duplicates the block or shares it.
 * SetRegion only takes over the page rectangle; UpdateUVs must follow before uvs reflect it. World
 * vertices come from the bones' stored world transforms, which must be up to date.
 */
#include "engine/skeleton/MeshAttachment.h"

#include "engine/skeleton/Bone.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Slot.h"

namespace engine::skeleton {

MeshAttachment::MeshAttachment(std::string name) : Attachment(std::move(name)), geometry(std::make_shared<MeshGeometry>()) {}

std::shared_ptr<Attachment> MeshAttachment::Copy() const {
    auto copy = std::make_shared<MeshAttachment>(*this);
    // Copying the attachment copies only the pointer, so without this line both meshes would use
    // one geometry block.
    copy->geometry = std::make_shared<MeshGeometry>(*geometry);
    copy->isLinked = false;
    return copy;
}

std::shared_ptr<MeshAttachment> MeshAttachment::NewLinkedMesh() const {
    auto linked = std::make_shared<MeshAttachment>(name);
    linked->path = path;
    linked->region = region;
    linked->regionU = regionU;
    linked->regionV = regionV;
    linked->regionU2 = regionU2;
    linked->regionV2 = regionV2;
    linked->regionRotate = regionRotate;
    linked->geometry = geometry;
    linked->isLinked = true;
    linked->UpdateUVs();
    return linked;
}

void MeshAttachment::SetRegion(std::shared_ptr<AtlasRegion> r) {
    region = std::move(r);
    if (!region) return;
    regionU = region->u;
    regionV = region->v;
    regionU2 = region->u2;
    regionV2 = region->v2;
    regionRotate = region->rotate;
}

void MeshAttachment::UpdateUVs() {
    const auto& source = geometry->regionUVs;
    uvs.assign(source.size(), 0.0f);
    const float width = regionU2 - regionU, height = regionV - regionV2;
    for (std::size_t i = 0; i + 1 < source.size(); i += 2) {
        const float px = source[i], py = source[i + 1];
        if (regionRotate) {
            // When rotated, the axes cross: moving up in the region moves left on the page, and
            // moving right moves up, so (0, 0) lands on (regionU2, regionV2).
            uvs[i] = regionU2 - py * width;
            uvs[i + 1] = regionV2 + px * height;
        } else {
            uvs[i] = regionU + px * width;
            uvs[i + 1] = regionV2 + py * height;
        }
    }
}

std::vector<float> MeshAttachment::ComputeWorldVertices(const Slot& slot, const Skeleton& skeleton) const {
    const MeshGeometry& g = *geometry;
    // A deform counts only if it is tagged with this geometry block; linked meshes share the
    // block, so one deform fits them.
    const std::vector<float>& local =
        (!slot.deform.empty() && slot.deformGeometry == geometry.get()) ? slot.deform : g.vertices;
    std::vector<float> out(static_cast<std::size_t>(g.worldVerticesLength), 0.0f);
    if (g.bones.empty()) {
        const Bone& bone = slot.bone();
        for (std::size_t i = 0; i + 1 < local.size() && i + 1 < out.size(); i += 2) {
            out[i] = local[i] * bone.a + local[i + 1] * bone.b + bone.worldX;
            out[i + 1] = local[i] * bone.c + local[i + 1] * bone.d + bone.worldY;
        }
        return out;
    }
    std::size_t b = 0, v = 0;
    for (std::size_t w = 0; w + 1 < out.size() && b < g.bones.size(); w += 2) {
        // bones and vertices are walked side by side: bones {2, 0, 3, 1, 0} gives the first vertex
        // bones 0 and 3 with floats 0 to 5, and the second bone 0 with floats 6 to 8.
        const int count = g.bones[b++];
        float wx = 0, wy = 0;
        for (int k = 0; k < count && b < g.bones.size() && v + 2 < local.size() + 1; ++k, ++b, v += 3) {
            const Bone* bone = skeleton.BoneAt(g.bones[b]);
            // A missing bone adds nothing, but the loop still steps past its index and floats,
            // keeping both walks aligned.
            if (!bone || v + 2 >= local.size()) continue;
            const float vx = local[v], vy = local[v + 1], weight = local[v + 2];
            wx += (vx * bone->a + vy * bone->b + bone->worldX) * weight;
            wy += (vx * bone->c + vy * bone->d + bone->worldY) * weight;
        }
        out[w] = wx;
        out[w + 1] = wy;
    }
    return out;
}

} // namespace engine::skeleton
