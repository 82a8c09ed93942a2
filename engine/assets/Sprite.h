#pragma once
// A rectangle of a texture with a pivot, a nine-slice border and a scale in pixels per world unit. A sprite
// whose transparent edges were trimmed away keeps them as margins around its rect; one may also carry its own
// tight mesh instead of the quad of its rect.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetLoadContext.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/scene/Object.h"

namespace engine {

enum class SpriteMeshType { FullRect = 0, Tight = 1 };

class Sprite : public Object {
public:
    static void Bind(engine::lua::ClassBuilder<Sprite>& c);

    static constexpr const char* KIND = "Sprite";
    static constexpr float DEFAULT_PIXELS_PER_UNIT = 100.0f;

    std::shared_ptr<Texture2D> texture;
    Rect rect;                             // in texture pixels, origin at the bottom left
    Vector2 pivot{0.5f, 0.5f};             // normalised within rect
    Vector4 border;                        // left, bottom, right, top, in pixels
    // Transparent margins trimmed away around rect (left, bottom, right, top), in pixels; rect plus margins is
    // the whole picture, and the pivot is normalised within that.
    Vector4 margins;
    float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT;
    SpriteMeshType meshType = SpriteMeshType::Tight;

    // None (and an error line) without a texture, for a rect outside it, or for a scale that is not positive.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                          float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT, unsigned extrude = 0,
                                          SpriteMeshType meshType = SpriteMeshType::Tight,
                                          const Vector4& border = Vector4());
    // The whole texture unless the import settings give "rect" {x, y, width, height}, "pivot" {x, y},
    // "border" {left, bottom, right, top} and "pixelsPerUnit".
    // Also "margins" {left, bottom, right, top} and "mesh" {"vertices": [[x, y], ...], "triangles": [...]} (see
    // SetMeshFromPixels); a mesh that does not fit is logged and left out.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture2D> texture, const nlohmann::json& meta);
    // The same, with the reason a mesh was left out in *problem instead of the log.
    static std::shared_ptr<Sprite> FromImportSettings(std::shared_ptr<Texture2D> texture, const nlohmann::json& meta,
                                                      std::string* problem);
    static std::shared_ptr<Object> Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context);

    // The box around vertices(), in local units around the pivot.
    Bounds bounds() const;
    Rect textureRect() const { return rect; }
    // The whole picture in pixels: rect plus the trimmed margins.
    Vector2 pixelSize() const { return Vector2(rect.width + margins.x + margins.z, rect.height + margins.y + margins.w); }
    Vector2 PivotInPixels() const { Vector2 s = pixelSize(); return Vector2(pivot.x * s.x, pivot.y * s.y); }
    // rect in normalised texture coordinates.
    Rect UVRect() const;
    // The sprite's own mesh when it has one, else the quad of rect: corners bottom-left, top-left, top-right,
    // bottom-right, in local units, two triangles.
    std::vector<Vector2> vertices() const;
    std::vector<Vector2> uv() const;
    std::vector<int> triangles() const;

    // Gives the sprite its own mesh: vertices in pixels of the whole picture (origin at its bottom left), index
    // triples into them; the uv of each vertex is where it lies in the texture. False (and the mesh unchanged)
    // for an empty mesh, a vertex outside the picture, a count of indices that is no multiple of three or an
    // index out of range.
    bool SetMeshFromPixels(const std::vector<Vector2>& pixelVertices, const std::vector<int>& triangles,
                           std::string* error = nullptr);
    bool hasOwnMesh() const { return !m_meshPixels.empty(); }
    // A new sprite with the same texture, rectangles, pivot, border, scale and mesh, under the given name.
    std::shared_ptr<Sprite> Clone(std::string cloneName) const;

private:
    // Pixels of the whole picture, so that the mesh follows later changes of pivot, scale or rect.
    std::vector<Vector2> m_meshPixels;
    std::vector<int> m_meshTriangles;
};

} // namespace engine
