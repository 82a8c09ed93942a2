#pragma once
// A triangle mesh over one atlas region. Its geometry (bones, vertices, triangles, edges, region UVs) sits in
// one shared block: a linked copy keeps pointing at its source's block, so it follows the source's geometry and
// deformation, while a full copy gets a block of its own.
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"

namespace engine::skeleton {

class Slot;
class Skeleton;

struct MeshGeometry {
    // Empty: vertices are x, y pairs on the slot's bone. Otherwise, per vertex: bone count n, then n times
    // (bone index, x, y, weight) in bones, with the x, y, weight in vertices (three floats per influence).
    std::vector<int> bones;
    std::vector<float> vertices;
    std::vector<int> triangles;
    std::vector<int> edges;
    // Region-relative texture coordinates, u, v pairs in 0..1 with v upwards.
    std::vector<float> regionUVs;
    int worldVerticesLength = 0; // two floats per vertex
    int hullLength = 0;
};

class MeshAttachment : public Attachment {
public:
    explicit MeshAttachment(std::string name);

    std::string path;
    std::shared_ptr<AtlasRegion> region;
    std::shared_ptr<MeshGeometry> geometry;
    // The page rectangle the UVs are made from; SetRegion takes it from the region.
    float regionU = 0, regionV = 1, regionU2 = 1, regionV2 = 0;
    bool regionRotate = false;
    // Page texture coordinates, as UpdateUVs leaves them.
    std::vector<float> uvs;

    // True when both draw one geometry block (one is a linked copy of the other, or both of a third).
    bool SharesGeometryWith(const MeshAttachment& other) const { return geometry == other.geometry; }
    // Made by NewLinkedMesh.
    bool isLinked = false;

    AttachmentType type() const override { return AttachmentType::Mesh; }
    // A full copy: its own geometry.
    std::shared_ptr<Attachment> Copy() const override;
    // Shares this mesh's geometry and its deformation; region and UVs are its own.
    std::shared_ptr<MeshAttachment> NewLinkedMesh() const;
    std::shared_ptr<Material> material() const override { return region && region->page ? region->page->material : nullptr; }

    void SetRegion(std::shared_ptr<AtlasRegion> r);
    void UpdateUVs();
    // World x, y pairs; the slot's deform (when it has one for this geometry) replaces the stored vertices.
    std::vector<float> ComputeWorldVertices(const Slot& slot, const Skeleton& skeleton) const;
};

} // namespace engine::skeleton
