/*
 * Builds sprites from textures and works out their geometry. Load has Texture2D decode the
 * picture, then FromTexture passes the import settings to FromImportSettings, where Create checks
 * the rectangle before name, margins and mesh are added. The rect is in texture pixels, a mesh is
 * kept in the sprite's own pixels with margins counted in, and vertices() gives units relative to
 * the pivot. Vertices, uv and triangles are computed at each call, from the sprite's own mesh or
 * else a four-corner quad, and entry i of uv() belongs to vertex i.
 */
#include "engine/assets/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Log.h"

namespace engine {
namespace {

// A missing key or a value of another type gives the fallback, so each setting can be left out on
// its own.
float Number(const nlohmann::json& object, const char* key, float fallback) {
    auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<float>() : fallback;
}

// Margins from the import settings; a negative or non-finite side reads as 0.
Vector4 Margins(const nlohmann::json& m) {
    auto side = [&](const char* key) {
        float v = Number(m, key, 0.0f);
        return std::isfinite(v) && v > 0 ? v : 0.0f;
    };
    // The order is left, bottom, right, top; the geometry below reads x as the left margin and y
    // as the bottom one.
    return Vector4(side("left"), side("bottom"), side("right"), side("top"));
}

// "mesh": {"vertices": [[x, y], ...], "triangles": [i, ...]}; false when the shape is wrong.
bool ReadMesh(const nlohmann::json& m, std::vector<Vector2>& vertices, std::vector<int>& triangles) {
    // On anything but an object, find returns end(), so the type can be tested afterwards. After a
    // false return the vectors may hold part of the data and must not be used.
    auto v = m.find("vertices");
    auto t = m.find("triangles");
    if (!m.is_object() || v == m.end() || t == m.end() || !v->is_array() || !t->is_array()) return false;
    for (const auto& p : *v) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return false;
        vertices.emplace_back(p[0].get<float>(), p[1].get<float>());
    }
    for (const auto& i : *t) {
        if (!i.is_number_integer()) return false;
        triangles.push_back(i.get<int>());
    }
    return true;
}

} // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit, unsigned, SpriteMeshType meshType, const Vector4& border) {
    if (!texture) {
        Log::Error("Sprite.Create: no texture");
        return nullptr;
    }
    // A rectangle may touch the texture's far edge: in a texture 128 wide, x 64 with width 64
    // passes and x 65 does not.
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > texture->width() ||
        rect.y + rect.height > texture->height()) {
        Log::Error("Sprite.Create: the rectangle lies outside the texture " + texture->name);
        return nullptr;
    }
    // Written as a negation so that NaN is refused too.
    if (!(pixelsPerUnit > 0)) {
        Log::Error("Sprite.Create: pixels per unit must be positive");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = texture->name;
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    sprite->meshType = meshType;
    sprite->border = border;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture2D> texture, const nlohmann::json& meta) {
    std::string problem;
    auto sprite = FromImportSettings(std::move(texture), meta, &problem);
    // A refused mesh still yields a sprite, so it is only logged here; when Create fails it has
    // logged the reason itself and there is no sprite to name.
    if (sprite && !problem.empty()) Log::Error("Sprite " + sprite->name + ": " + problem + "; the sprite draws its quad");
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromImportSettings(std::shared_ptr<Texture2D> texture, const nlohmann::json& meta,
                                                   std::string* problem) {
    if (!texture) return nullptr;
    // The defaults are the whole picture with a centred pivot; settings that are not an object
    // leave them all in place.
    Rect rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    Vector2 pivot(0.5f, 0.5f);
    Vector4 border;
    float ppu = DEFAULT_PIXELS_PER_UNIT;
    if (meta.is_object()) {
        if (auto r = meta.find("rect"); r != meta.end() && r->is_object())
            rect = Rect(Number(*r, "x", rect.x), Number(*r, "y", rect.y), Number(*r, "width", rect.width),
                        Number(*r, "height", rect.height));
        if (auto p = meta.find("pivot"); p != meta.end() && p->is_object())
            pivot = Vector2(Number(*p, "x", pivot.x), Number(*p, "y", pivot.y));
        if (auto b = meta.find("border"); b != meta.end() && b->is_object())
            border = Vector4(Number(*b, "left", 0), Number(*b, "bottom", 0), Number(*b, "right", 0), Number(*b, "top", 0));
        ppu = Number(meta, "pixelsPerUnit", ppu);
    }
    auto sprite = Create(texture, rect, pivot, ppu, 0, SpriteMeshType::Tight, border);
    if (!sprite || !meta.is_object()) return sprite;
    if (auto n = meta.find("name"); n != meta.end() && n->is_string()) sprite->name = n->get<std::string>();
    // Must come before the mesh, whose vertices are checked against an area that starts at the
    // margins.
    if (auto m = meta.find("margins"); m != meta.end() && m->is_object()) sprite->margins = Margins(*m);
    if (auto m = meta.find("mesh"); m != meta.end()) {
        std::vector<Vector2> vertices;
        std::vector<int> triangles;
        // Describes a badly shaped mesh; when the shape is right but the content is not,
        // SetMeshFromPixels overwrites it with its own reason.
        std::string error = "its \"mesh\" needs \"vertices\" as [x, y] pairs and \"triangles\" as whole numbers";
        if ((!ReadMesh(*m, vertices, triangles) || !sprite->SetMeshFromPixels(vertices, triangles, &error)) && problem)
            *problem = error;
    }
    return sprite;
}

std::shared_ptr<Object> Sprite::Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context) {
    auto texture = std::dynamic_pointer_cast<Texture2D>(Texture2D::Load(name, bytes, context));
    return texture ? FromTexture(texture, context.meta) : nullptr;
}

// The copy shares the texture but has its own mesh vectors. Fields are copied one by one, so a new
// one has to be added here as well.
std::shared_ptr<Sprite> Sprite::Clone(std::string cloneName) const {
    auto copy = std::make_shared<Sprite>();
    copy->name = std::move(cloneName);
    copy->texture = texture;
    copy->rect = rect;
    copy->pivot = pivot;
    copy->border = border;
    copy->margins = margins;
    copy->pixelsPerUnit = pixelsPerUnit;
    copy->meshType = meshType;
    copy->m_meshPixels = m_meshPixels;
    copy->m_meshTriangles = m_meshTriangles;
    return copy;
}

Bounds Sprite::bounds() const {
    std::vector<Vector2> v = vertices();
    // Needs at least one vertex: the quad has four, and SetMeshFromPixels refuses an empty mesh.
    // Starting from a vertex keeps the origin out of the box when the sprite does not reach it.
    Bounds b(Vector3(v[0].x, v[0].y, 0.0f), Vector3());
    for (const Vector2& p : v) b.Encapsulate(Vector3(p.x, p.y, 0.0f));
    return b;
}

Rect Sprite::UVRect() const {
    if (!texture || texture->width() == 0 || texture->height() == 0) return Rect();
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // A rect at (32, 0) sized 32 by 64 in a 128 by 64 texture gives (0.25, 0, 0.25, 1).
    return Rect(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
}

std::vector<Vector2> Sprite::vertices() const {
    Vector2 whole = pixelSize();
    if (hasOwnMesh()) {
        std::vector<Vector2> local;
        // The pivot is a fraction of the whole size: with a width of 100, pivot 0.5 and 100 pixels
        // per unit, pixel 100 lands at 0.5.
        for (const Vector2& p : m_meshPixels)
            local.emplace_back((p.x - pivot.x * whole.x) / pixelsPerUnit, (p.y - pivot.y * whole.y) / pixelsPerUnit);
        return local;
    }
    float w = rect.width / pixelsPerUnit, h = rect.height / pixelsPerUnit;
    // The quad covers only the rect, moved in by the margins. With a whole width of 100, left
    // margin 10, rect width 80, pivot 0.5 and 100 pixels per unit, it runs from -0.4 to 0.4.
    float left = (margins.x - pivot.x * whole.x) / pixelsPerUnit, bottom = (margins.y - pivot.y * whole.y) / pixelsPerUnit;
    // Bottom left, top left, top right, bottom right; uv() and triangles() rely on this order.
    return {Vector2(left, bottom), Vector2(left, bottom + h), Vector2(left + w, bottom + h), Vector2(left + w, bottom)};
}

std::vector<Vector2> Sprite::uv() const {
    if (hasOwnMesh()) {
        std::vector<Vector2> uv;
        const float tw = texture ? static_cast<float>(texture->width()) : 0.0f;
        const float th = texture ? static_cast<float>(texture->height()) : 0.0f;
        // Mesh pixels count the margins but the texture does not hold them, so they are taken off
        // before the rect's origin is added. With rect.x 32, left margin 10 and a texture 128
        // wide, pixel 42 gives 64 / 128 = 0.5.
        for (const Vector2& p : m_meshPixels)
            uv.push_back(tw > 0 && th > 0 ? Vector2((rect.x + p.x - margins.x) / tw, (rect.y + p.y - margins.y) / th)
                                          : Vector2());
        return uv;
    }
    Rect r = UVRect();
    return {Vector2(r.x, r.y), Vector2(r.x, r.y + r.height), Vector2(r.x + r.width, r.y + r.height),
            Vector2(r.x + r.width, r.y)};
}

std::vector<int> Sprite::triangles() const {
    if (hasOwnMesh()) return m_meshTriangles;
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    return {0, 1, 2, 2, 3, 0};
}

// Stores nothing until all checks have passed, so a refused mesh leaves the sprite's present shape
// as it was.
bool Sprite::SetMeshFromPixels(const std::vector<Vector2>& pixelVertices, const std::vector<int>& triangles,
                               std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (pixelVertices.empty() || triangles.empty()) return fail("its mesh is empty");
    if (triangles.size() % 3 != 0) return fail("its mesh has a count of indices that is no multiple of three");
    const int count = static_cast<int>(pixelVertices.size());
    if (std::any_of(triangles.begin(), triangles.end(), [&](int i) { return i < 0 || i >= count; }))
        return fail("its mesh names a vertex it does not have");
    // The stored part of the picture, in its own pixels.
    const Rect stored(margins.x, margins.y, rect.width, rect.height);
    // Edges count as inside: with left margin 10 and rect width 80, x may run from 10 to 90. The
    // negated test also refuses NaN.
    for (const Vector2& p : pixelVertices)
        if (!(p.x >= stored.xMin() && p.x <= stored.xMax() && p.y >= stored.yMin() && p.y <= stored.yMax()))
            return fail("its mesh has a vertex outside the sprite's rect");
    m_meshPixels = pixelVertices;
    m_meshTriangles = triangles;
    return true;
}

} // namespace engine
