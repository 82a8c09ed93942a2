/*
 * Places a region's rectangle on a bone in two stages. UpdateOffset turns position, rotation,
 * scale, size and trimming into four corners in bone space; ComputeWorldVertices then only runs
 * those stored corners through the bone's world matrix. After one of those inputs or the region
 * changes, UpdateOffset has to run again, or the old corners are used.
 */
#include "engine/skeleton/RegionAttachment.h"

#include <cmath>

#include "engine/skeleton/Bone.h"

namespace engine::skeleton {

std::shared_ptr<Attachment> RegionAttachment::Copy() const { return std::make_shared<RegionAttachment>(*this); }

void RegionAttachment::SetRegion(std::shared_ptr<AtlasRegion> r) {
    region = std::move(r);
    if (region) SetUVs(region->u, region->v, region->u2, region->v2, region->rotate);
}

// Pairs follow corner order from bottom-left. A rotated region starts at the page's bottom-right
// corner, (u2, v2), instead of (u, v2).
void RegionAttachment::SetUVs(float u, float v, float u2, float v2, bool rotate) {
    if (rotate)
        uvs = {u2, v2, u, v2, u, v, u2, v};
    else
        uvs = {u, v2, u, v, u2, v, u2, v2};
}

void RegionAttachment::UpdateOffset() {
    // Without a region (or an untrimmed one) the rectangle fills width x height.
    float regionWidth = width, regionHeight = height, originalWidth = width, originalHeight = height;
    float offsetX = 0, offsetY = 0;
    if (region && region->width > 0 && region->height > 0) {
        regionWidth = static_cast<float>(region->width);
        regionHeight = static_cast<float>(region->height);
        // An original size of zero or less falls back to the region's own size.
        originalWidth = region->originalWidth > 0 ? static_cast<float>(region->originalWidth) : regionWidth;
        originalHeight = region->originalHeight > 0 ? static_cast<float>(region->originalHeight) : regionHeight;
        offsetX = region->offsetX;
        offsetY = region->offsetY;
    }
    // sx and sy turn picture pixels into bone units. With width 100, original width 50, region
    // width 40, offsetX 5 and scaleX 1, sx is 2, left is -40 and right is 40.
    const float sx = originalWidth != 0 ? width / originalWidth * scaleX : 0;
    const float sy = originalHeight != 0 ? height / originalHeight * scaleY : 0;
    const float left = -width / 2 * scaleX + offsetX * sx;
    const float bottom = -height / 2 * scaleY + offsetY * sy;
    const float right = left + regionWidth * sx;
    const float top = bottom + regionHeight * sy;
    const float radians = rotation * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    auto place = [&](int corner, float px, float py) {
        offset[corner * 2] = px * c - py * s + x;
        offset[corner * 2 + 1] = px * s + py * c + y;
    };
    place(0, left, bottom);
    place(1, left, top);
    place(2, right, top);
    place(3, right, bottom);
}

std::array<float, 8> RegionAttachment::ComputeWorldVertices(const Bone& bone) const {
    std::array<float, 8> out{};
    for (int i = 0; i < CORNERS; ++i) {
        const float lx = offset[i * 2], ly = offset[i * 2 + 1];
        out[i * 2] = lx * bone.a + ly * bone.b + bone.worldX;
        out[i * 2 + 1] = lx * bone.c + ly * bone.d + bone.worldY;
    }
    return out;
}

} // namespace engine::skeleton
