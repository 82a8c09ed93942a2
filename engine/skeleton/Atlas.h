#pragma once
// The pages of a packed picture and the named regions on them. Texture coordinates count v upwards: a
// region's (u, v) is its top-left corner, (u2, v2) its bottom-right.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"

namespace engine::skeleton {

enum class AtlasWrap { ClampToEdge, Repeat };

struct AtlasPage {
    std::string name;
    int width = 0;
    int height = 0;
    AtlasWrap uWrap = AtlasWrap::ClampToEdge;
    AtlasWrap vWrap = AtlasWrap::ClampToEdge;
    // Draws the page's picture; its main texture is the page.
    std::shared_ptr<Material> material;
};

struct AtlasRegion {
    std::shared_ptr<AtlasPage> page;
    std::string name;
    float u = 0, v = 0, u2 = 0, v2 = 0;
    // Stored turned a quarter clockwise on the page.
    bool rotate = false;
    // Pixels on the page, from its top-left corner.
    int x = 0, y = 0, width = 0, height = 0;
    // The picture before its transparent border was trimmed away, and where the kept part sits in it
    // (from the bottom-left corner).
    int originalWidth = 0, originalHeight = 0;
    float offsetX = 0, offsetY = 0;
    // -1 when the region is not one of a numbered run.
    int index = -1;

    // Sets u, v, u2, v2 from the pixel rectangle and the page's size.
    void ComputeUVs();
};

class Atlas {
public:
    std::vector<std::shared_ptr<AtlasPage>> pages;
    std::vector<std::shared_ptr<AtlasRegion>> regions;

    // The first region of that name; none when there is none.
    std::shared_ptr<AtlasRegion> FindRegion(const std::string& name) const;
};

} // namespace engine::skeleton
