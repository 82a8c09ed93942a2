#pragma once
// A rectangle of one atlas region, placed on its bone by position, rotation, scale and size.
#include <array>
#include <memory>
#include <string>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"

namespace engine::skeleton {

class Bone;

class RegionAttachment : public Attachment {
public:
    // Corner order of offsets and uvs: bottom-left, top-left, top-right, bottom-right.
    static constexpr int CORNERS = 4;

    explicit RegionAttachment(std::string name) : Attachment(std::move(name)) {}

    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    std::string path;
    std::shared_ptr<AtlasRegion> region;
    // The corners on the bone (x, y pairs), as UpdateOffset leaves them.
    std::array<float, 8> offset{};
    std::array<float, 8> uvs{};

    AttachmentType type() const override { return AttachmentType::Region; }
    std::shared_ptr<Attachment> Copy() const override;
    std::shared_ptr<Material> material() const override { return region && region->page ? region->page->material : nullptr; }

    // Points at a region: picture, texture coordinates and trimming, without recomputing the offsets.
    void SetRegion(std::shared_ptr<AtlasRegion> r);
    void SetUVs(float u, float v, float u2, float v2, bool rotate);
    // Corners from position, rotation, scale, size and the region's trimming.
    void UpdateOffset();
    // The corners in world space, x, y pairs in corner order.
    std::array<float, 8> ComputeWorldVertices(const Bone& bone) const;
};

} // namespace engine::skeleton
