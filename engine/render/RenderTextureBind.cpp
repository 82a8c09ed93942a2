/*
 * Puts RenderTexture within reach of scripts by describing it to the Lua class builder: Texture as
 * its base, a constructor, instance members, and class-level entries for the active target and for
 * temporary textures. Lambdas stand in where default arguments have to be filled in.
 */
#include "engine/lua/ClassBuilder.h"
#include "engine/render/RenderTexture.h"

namespace engine {

void RenderTexture::Bind(lua::ClassBuilder<RenderTexture>& c) {
    c.Base<Texture>();
    // Depth and format may be left out: a call with only 256 and 128 builds a texture with depth 0
    // and the Default format.
    c.Constructor([](int width, int height, std::optional<int> depth, std::optional<RenderTextureFormat> format) {
        return std::make_shared<RenderTexture>(width, height, depth.value_or(0),
                                               format.value_or(RenderTextureFormat::Default));
    });
    // Size changes go through setters, whereas the fields below are written directly.
    c.Property("width", &RenderTexture::width, &RenderTexture::SetWidth);
    c.Property("height", &RenderTexture::height, &RenderTexture::SetHeight);
    c.Field("depth", &RenderTexture::depth);
    c.Field("format", &RenderTexture::format);
    c.Field("useMipMap", &RenderTexture::useMipMap);
    c.Field("autoGenerateMips", &RenderTexture::autoGenerateMips);
    c.Field("antiAliasing", &RenderTexture::antiAliasing);
    c.Method("Create", &RenderTexture::Create);
    c.Method("Release", &RenderTexture::Release);
    c.Method("IsCreated", &RenderTexture::IsCreated);
    c.Method("DiscardContents", &RenderTexture::DiscardContents);
    c.Method("GetPixel", &RenderTexture::GetPixel);
    c.StaticProperty("active", &RenderTexture::active, &RenderTexture::SetActive);
    // Uses the same defaults as the constructor, so keep the two in step.
    c.Static("GetTemporary",
             [](int width, int height, std::optional<int> depth, std::optional<RenderTextureFormat> format) {
                 return RenderTexture::GetTemporary(width, height, depth.value_or(0),
                                                    format.value_or(RenderTextureFormat::Default));
             });
    c.Static("ReleaseTemporary", &RenderTexture::ReleaseTemporary);
}

} // namespace engine
