#pragma once
// A texture that cameras and immediate-mode drawing render into: RGBA8 pixels in memory whatever the
// format asked for, readable back into a Texture2D (RenderTextureReader). The pixels are made when the
// texture is created, explicitly or on first use, and dropped by Release.
#include <memory>
#include <string>

#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/render/PixelBuffer.h"

namespace engine {

enum class RenderTextureFormat {
    ARGB32 = 0,
    Depth = 1,
    ARGBHalf = 2,
    Shadowmap = 3,
    RGB565 = 4,
    ARGB4444 = 5,
    ARGB1555 = 6,
    Default = 7,
    ARGBFloat = 11,
    RGHalf = 13,
    RFloat = 14,
    R8 = 16,
};

class RenderTexture : public Texture {
public:
    static void Bind(engine::lua::ClassBuilder<RenderTexture>& c);
    static constexpr const char* KIND = "RenderTexture";

    // Sizes below 1 or above PixelBuffer::MAX_SIZE make a texture that holds no pixels (and says so once).
    RenderTexture(int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::Default);
    ~RenderTexture() override;

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    // Changing the size of a created texture releases it first.
    void SetWidth(int width);
    void SetHeight(int height);
    int depth = 0; // depth buffer bits; there is no depth buffer, the value is kept for callers
    RenderTextureFormat format = RenderTextureFormat::Default;
    bool useMipMap = false;
    bool autoGenerateMips = true;
    int antiAliasing = 1;

    // Allocates the pixels (transparent black); false when the size is out of range.
    bool Create();
    void Release();
    bool IsCreated() const { return !m_buffer.empty(); }
    void DiscardContents() {}

    // The pixels, created on first use.
    PixelBuffer& buffer();
    const PixelBuffer* pixelsIfCreated() const { return IsCreated() ? &m_buffer : nullptr; }
    // Clear when not created or outside.
    Color GetPixel(int x, int y) const;
    uint64_t updateCount() const override { return m_buffer.updateCount(); }

    // The target immediate-mode drawing and ReadPixels use; none means the screen frame.
    static RenderTexture* active();
    static void SetActive(RenderTexture* texture);

    // Pooled textures: a released one of the same size, depth and format is handed out again (with whatever
    // it last held); ReleaseTemporary gives it back.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::Default);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

private:
    int m_width = 0;
    int m_height = 0;
    PixelBuffer m_buffer;
};

} // namespace engine
