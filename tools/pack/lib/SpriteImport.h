#pragma once
// Sprite import settings that the package builder turns into stored sprite data, beside "rect", "pivot",
// "border" and "pixelsPerUnit" (which it stores as they are):
//   "trimTransparent": true   the sprite's rect shrinks to the smallest one holding every pixel that is not
//                             fully transparent, and "margins" grows by what was cut away;
//   "generateMesh": true      "mesh" becomes the cells of "meshCellSize" pixels (default 4, 1 to 256) that hold
//                             such a pixel, merged into rectangles of two triangles each;
//   "mesh"                    written by hand, is checked.
// Nothing changes for a picture without these settings.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pack {

class SpriteImport {
public:
    static constexpr int DEFAULT_MESH_CELL_SIZE = 4;
    static constexpr int MAX_MESH_CELL_SIZE = 256;

    static bool NeedsPicture(const nlohmann::json& meta);
    // False with the reason when the picture does not decode, the settings do not make a sprite of it or its
    // mesh does not fit it; meta is then unchanged.
    static bool Apply(std::string_view pictureBytes, nlohmann::json& meta, std::string* error);
};

} // namespace pack
