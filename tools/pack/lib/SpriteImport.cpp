/*
 * Computes sprite settings that depend on the picture's pixels: a rect trimmed to the visible part
 * and a mesh covering it. Apply decodes the picture, lets the engine derive the starting rect and
 * margins, trims, and then builds the mesh from the trimmed area, so the order of those steps
 * matters. The work is done on a copy of the settings, which replaces the caller's only after the
 * engine has accepted it.
 */
#include "tools/pack/lib/SpriteImport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/assets/ImageCodec.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"

namespace pack {
namespace {

using Json = nlohmann::json;

// The reasons read as the end of a sentence, since PackageBuilder puts "import settings of" and
// the file's path in front of them.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// A switch that is absent reads as off; anything but true or false is refused.
bool Switch(const Json& meta, const char* key, bool& on, std::string* error) {
    auto it = meta.find(key);
    on = false;
    if (it == meta.end()) return true;
    if (!it->is_boolean()) return Fail(error, std::string("\"") + key + "\" must be true or false");
    on = it->get<bool>();
    return true;
}

// Pixel bounds [x0, x1) x [y0, y1), bottom row 0, of a rect clamped to the picture.
struct Area {
    int x0, y0, x1, y1;
};

Area Clamped(const engine::Rect& r, int width, int height) {
    // Rounding outwards keeps pixels that the rect covers only in part: x from 1.5 to 3.2 in a
    // picture 10 wide gives columns 1 to 4, the end excluded.
    return {std::clamp(static_cast<int>(std::floor(r.xMin())), 0, width),
            std::clamp(static_cast<int>(std::floor(r.yMin())), 0, height),
            std::clamp(static_cast<int>(std::ceil(r.xMax())), 0, width),
            std::clamp(static_cast<int>(std::ceil(r.yMax())), 0, height)};
}

// Keeps a reference to the decoded image, which has to outlive it. Coordinates are not checked, so
// callers pass areas already clamped to the picture.
class Picture {
public:
    explicit Picture(const engine::DecodedImage& image) : m_image(image) {}
    // Rows counted from the bottom, as sprite rects are.
    bool Opaque(int x, int y) const {
        // Image rows are stored from the top: with height 4, y 0 is stored row 3. The alpha value
        // is the last of the four bytes of a pixel.
        std::size_t row = static_cast<std::size_t>(m_image.height - 1 - y);
        return m_image.rgba[(row * m_image.width + x) * 4 + 3] > 0;
    }
    bool AnyOpaque(const Area& a) const {
        for (int y = a.y0; y < a.y1; ++y)
            for (int x = a.x0; x < a.x1; ++x)
                if (Opaque(x, y)) return true;
        return false;
    }

private:
    const engine::DecodedImage& m_image;
};

// Cells holding a visible pixel, merged into runs along each row and runs of the same span up the rows.
std::vector<Area> CoveringRectangles(const Picture& picture, const Area& a, int cell) {
    std::vector<Area> out;
    std::map<std::pair<int, int>, int> open; // x span of a run -> the row it started in
    auto close = [&](const std::pair<int, int>& span, int fromY, int toY) { out.push_back({span.first, fromY, span.second, toY}); };
    for (int y = a.y0; y < a.y1; y += cell) {
        const int top = std::min(y + cell, a.y1);
        std::map<std::pair<int, int>, int> row;
        int runStart = -1;
        // The loop goes one step past the right edge with inside false, which closes a run that
        // reaches the edge before the break.
        for (int x = a.x0;; x += cell) {
            const bool inside = x < a.x1;
            const bool filled = inside && picture.AnyOpaque({x, y, std::min(x + cell, a.x1), top});
            if (filled && runStart < 0) runStart = x;
            if (!filled && runStart >= 0) {
                // The last cell may be cut short: from 0 to 10 with cell 4, x takes 0, 4, 8 and
                // 12, and a run up to the edge ends at 10.
                std::pair<int, int> span(runStart, std::min(x, a.x1));
                auto it = open.find(span);
                // A run with the same span as one in the row below continues it and keeps its
                // starting row; otherwise a new rectangle starts at y.
                row[span] = it != open.end() ? it->second : y;
                runStart = -1;
            }
            if (!inside) break;
        }
        // Spans that did not recur end at this row. With cell 4, a run 0 to 8 in rows 0 and 4
        // followed by 0 to 4 in row 8 closes a rectangle 8 wide and 8 high.
        for (const auto& [span, fromY] : open)
            if (!row.count(span)) close(span, fromY, y);
        open = std::move(row);
    }
    for (const auto& [span, fromY] : open) close(span, fromY, a.y1);
    // Rectangles are closed in an order that depends on where they end. Those starting in the same
    // row have different x0, so this sort gives one definite order and a repeatable mesh.
    std::sort(out.begin(), out.end(), [](const Area& l, const Area& r) {
        return std::tie(l.y0, l.x0) < std::tie(r.y0, r.x0);
    });
    return out;
}

} // namespace

// Presence decides, not the value: a switch set to false still goes through Apply and has its type
// checked, and a hand-written mesh is checked against the picture.
bool SpriteImport::NeedsPicture(const nlohmann::json& meta) {
    return meta.is_object() && (meta.contains("trimTransparent") || meta.contains("generateMesh") || meta.contains("mesh"));
}

// On failure meta is left as it was given; on success it holds the computed settings.
bool SpriteImport::Apply(std::string_view pictureBytes, nlohmann::json& meta, std::string* error) {
    if (!meta.is_object()) return Fail(error, "are not a JSON object");
    bool trim = false, generate = false;
    if (!Switch(meta, "trimTransparent", trim, error) || !Switch(meta, "generateMesh", generate, error)) return false;
    int cell = DEFAULT_MESH_CELL_SIZE;
    if (auto it = meta.find("meshCellSize"); it != meta.end()) {
        if (!it->is_number_integer() || it->get<int>() < 1 || it->get<int>() > MAX_MESH_CELL_SIZE)
            return Fail(error, "\"meshCellSize\" must be a whole number from 1 to " + std::to_string(MAX_MESH_CELL_SIZE));
        cell = it->get<int>();
    }
    engine::DecodedImage image;
    std::string why;
    if (!engine::ImageCodec::Decode(pictureBytes, image, &why)) return Fail(error, "name a picture that does not decode: " + why);
    auto texture = std::make_shared<engine::Texture2D>(image.width, image.height);

    Json out = meta;
    Json withoutMesh = meta;
    // The existing mesh is left out while the starting rect and margins are read, because it may
    // be about to be replaced. Whichever mesh remains is checked at the end.
    withoutMesh.erase("mesh");
    auto sprite = engine::Sprite::FromImportSettings(texture, withoutMesh, nullptr);
    if (!sprite) return Fail(error, "do not make a sprite: its rect lies outside the picture or its scale is not positive");
    const Picture picture(image);
    engine::Rect rect = sprite->rect;
    engine::Vector4 margins = sprite->margins;
    Area area = Clamped(rect, image.width, image.height);

    if (trim) {
        // Starts inside out, so the first visible pixel sets all four bounds. With no visible
        // pixel it stays that way and fails the test below.
        Area tight{area.x1, area.y1, area.x0, area.y0};
        for (int y = area.y0; y < area.y1; ++y)
            for (int x = area.x0; x < area.x1; ++x)
                if (picture.Opaque(x, y)) tight = {std::min(tight.x0, x), std::min(tight.y0, y), std::max(tight.x1, x + 1),
                                                   std::max(tight.y1, y + 1)};
        // A picture with nothing visible keeps its rect: there is no smaller one to draw.
        if (tight.x0 < tight.x1 && tight.y0 < tight.y1) {
            // What is cut from the rect is added to the margins, so the full size stays the same:
            // x 10 to 30 trimmed to 12 to 25 adds 2 on the left and 5 on the right, and 2 + 13 + 5
            // is the old width of 20.
            margins += engine::Vector4(tight.x0 - rect.xMin(), tight.y0 - rect.yMin(), rect.xMax() - tight.x1,
                                       rect.yMax() - tight.y1);
            rect = engine::Rect(static_cast<float>(tight.x0), static_cast<float>(tight.y0),
                                static_cast<float>(tight.x1 - tight.x0), static_cast<float>(tight.y1 - tight.y0));
            area = tight;
            out["rect"] = {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
            out["margins"] = {{"left", margins.x}, {"bottom", margins.y}, {"right", margins.z}, {"top", margins.w}};
        }
    }

    if (generate) {
        Json vertices = Json::array(), triangles = Json::array();
        // In pixels of the whole picture: the rect's corner sits at the margins.
        auto vertex = [&](int x, int y) {
            // With rect.x 12 and a left margin of 2, pixel column 12 becomes 2. Both values must
            // already be the trimmed ones, which is why trimming comes first.
            vertices.push_back({x - rect.x + margins.x, y - rect.y + margins.y});
        };
        for (const Area& r : CoveringRectangles(picture, area, cell)) {
            // The index of this rectangle's first corner: the second rectangle starts at 4, so its
            // triangles are 4, 5, 6 and 6, 7, 4, sharing the diagonal.
            const int s = static_cast<int>(vertices.size());
            vertex(r.x0, r.y0);
            vertex(r.x0, r.y1);
            vertex(r.x1, r.y1);
            vertex(r.x1, r.y0);
            for (int k : {0, 1, 2, 2, 3, 0}) triangles.push_back(s + k);
        }
        if (vertices.empty())
            out.erase("mesh"); // nothing visible: the sprite draws its quad
        else
            out["mesh"] = {{"vertices", vertices}, {"triangles", triangles}};
    }

    // Read back the way the engine will read it, so that a bad mesh fails the build instead of a later load.
    std::string problem;
    auto check = engine::Sprite::FromImportSettings(texture, out, &problem);
    if (!check) return Fail(error, "do not make a sprite of the picture");
    // A sprite can be returned although a problem was noted, so a non-null result alone is not
    // enough to accept the settings.
    if (!problem.empty()) return Fail(error, "do not fit the picture: " + problem);
    meta = std::move(out);
    return true;
}

} // namespace pack
