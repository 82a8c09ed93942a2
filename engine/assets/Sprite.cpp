#include "engine/assets/Sprite.h"

#include "engine/runtime/Log.h"

namespace engine {
namespace {

float Number(const nlohmann::json& object, const char* key, float fallback) {
    auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<float>() : fallback;
}

} // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit, unsigned, SpriteMeshType meshType, const Vector4& border) {
    if (!texture) {
        Log::Error("Sprite.Create: no texture");
        return nullptr;
    }
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > texture->width() ||
        rect.y + rect.height > texture->height()) {
        Log::Error("Sprite.Create: the rectangle lies outside the texture " + texture->name);
        return nullptr;
    }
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
    if (!texture) return nullptr;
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
    if (sprite && meta.is_object())
        if (auto n = meta.find("name"); n != meta.end() && n->is_string()) sprite->name = n->get<std::string>();
    return sprite;
}

std::shared_ptr<Object> Sprite::Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context) {
    auto texture = std::dynamic_pointer_cast<Texture2D>(Texture2D::Load(name, bytes, context));
    return texture ? FromTexture(texture, context.meta) : nullptr;
}

Bounds Sprite::bounds() const {
    Vector3 size(rect.width / pixelsPerUnit, rect.height / pixelsPerUnit, 0.0f);
    Vector3 center((0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0.0f);
    return Bounds(center, size);
}

Rect Sprite::UVRect() const {
    if (!texture || texture->width() == 0 || texture->height() == 0) return Rect();
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return Rect(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
}

std::vector<Vector2> Sprite::vertices() const {
    float w = rect.width / pixelsPerUnit, h = rect.height / pixelsPerUnit;
    float left = -pivot.x * w, bottom = -pivot.y * h;
    return {Vector2(left, bottom), Vector2(left, bottom + h), Vector2(left + w, bottom + h), Vector2(left + w, bottom)};
}

std::vector<Vector2> Sprite::uv() const {
    Rect r = UVRect();
    return {Vector2(r.x, r.y), Vector2(r.x, r.y + r.height), Vector2(r.x + r.width, r.y + r.height),
            Vector2(r.x + r.width, r.y)};
}

} // namespace engine
