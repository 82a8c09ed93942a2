// The script face of textures and sprites.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/ClassBuilder.h"

namespace engine {

// The size is bound through getters alone, whereas the sampling modes are bound as data members.
void Texture::Bind(lua::ClassBuilder<Texture>& c) {
    c.Property("width", &Texture::width);
    c.Property("height", &Texture::height);
    c.Property("texelSize", &Texture::texelSize);
    c.Field("wrapMode", &Texture::wrapMode);
    c.Field("filterMode", &Texture::filterMode);
    c.Field("anisoLevel", &Texture::anisoLevel);
}

void Texture2D::Bind(lua::ClassBuilder<Texture2D>& c) {
    c.Base<Texture>();
    // A size out of range still yields an object: an empty texture, with an error logged by the
    // constructor.
    c.Constructor([](int width, int height) { return std::make_shared<Texture2D>(width, height); });
    c.Constructor([](int width, int height, TextureFormat format, bool mipChain) {
        return std::make_shared<Texture2D>(width, height, format, mipChain);
    });
    c.Property("format", &Texture2D::format);
    c.Property("mipChain", &Texture2D::mipChain);
    c.Field("isReadable", &Texture2D::isReadable);
    c.Method("GetPixel", &Texture2D::GetPixel);
    c.Method("GetPixel32", &Texture2D::GetPixel32);
    c.Method("GetPixelBilinear", &Texture2D::GetPixelBilinear);
    c.Method("SetPixel", &Texture2D::SetPixel);
    // The name GetPixels stands for two member functions, so its address is ambiguous until
    // Overload picks one by signature. SetPixels below needs the same.
    c.Method("GetPixels", lua::Overload<std::vector<Color>() const>(&Texture2D::GetPixels));
    c.Method("GetPixels", lua::Overload<std::vector<Color>(int, int, int, int) const>(&Texture2D::GetPixels));
    // The pixel getters return lists by value. Changing such a list does not touch the texture
    // until it is passed to SetPixels or SetPixels32.
    c.Method("GetPixels32", &Texture2D::GetPixels32);
    c.Method("SetPixels", lua::Overload<void(const std::vector<Color>&)>(&Texture2D::SetPixels));
    c.Method("SetPixels", lua::Overload<void(int, int, int, int, const std::vector<Color>&)>(&Texture2D::SetPixels));
    c.Method("SetPixels32", &Texture2D::SetPixels32);
    // A member pointer carries no default arguments, so the shorter calls get lambdas in which C++
    // fills them in: here updateMipmaps is true and makeNoLongerReadable false.
    c.Method("Apply", [](Texture2D& t) { t.Apply(); });
    c.Method("Apply", [](Texture2D& t, bool updateMipmaps) { t.Apply(updateMipmaps); });
    c.Method("Apply", &Texture2D::Apply);
    c.Method("Reinitialize", &Texture2D::Reinitialize);
    c.Method("Resize", &Texture2D::Resize);
    // The bytes of a PNG or JPEG file, as a Lua string.
    c.Method("LoadImage", [](Texture2D& t, std::string_view bytes) { return t.LoadImage(bytes); });
    // Both LoadImage forms leave the error pointer null, so a script learns of a failure through
    // the false result without the reason.
    c.Method("LoadImage", [](Texture2D& t, std::string_view bytes, bool markNonReadable) {
        return t.LoadImage(bytes, markNonReadable);
    });
    c.Method("EncodeToPNG", &Texture2D::EncodeToPNG);
    // The short form encodes at the declared default quality of 75.
    c.Method("EncodeToJPG", [](const Texture2D& t) { return t.EncodeToJPG(); });
    c.Method("EncodeToJPG", &Texture2D::EncodeToJPG);
}

void Sprite::Bind(lua::ClassBuilder<Sprite>& c) {
    // Uses the declared defaults: 100 pixels per unit, no extrusion, a tight mesh and an empty
    // border.
    c.Static("Create", [](std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot) {
        return Create(std::move(texture), rect, pivot);
    });
    c.Static("Create", [](std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                          float pixelsPerUnit) { return Create(std::move(texture), rect, pivot, pixelsPerUnit); });
    // The full form takes every argument in the C++ order, with extrude and meshType before
    // border.
    c.Static("Create", &Sprite::Create);
    c.Field("texture", &Sprite::texture);
    c.Field("rect", &Sprite::rect);
    c.Field("pivot", &Sprite::pivot);
    c.Field("border", &Sprite::border);
    c.Field("pixelsPerUnit", &Sprite::pixelsPerUnit);
    c.Field("meshType", &Sprite::meshType);
    // These are member calls that return values rather than references, so altering a returned
    // vertex or index list leaves the sprite's mesh alone.
    c.Property("bounds", &Sprite::bounds);
    c.Property("textureRect", &Sprite::textureRect);
    c.Property("vertices", &Sprite::vertices);
    c.Property("uv", &Sprite::uv);
    c.Property("triangles", &Sprite::triangles);
}

} // namespace engine
