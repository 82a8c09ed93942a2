#pragma once
// An RGBA8 picture held in memory. Row 0 is the bottom row, as texture coordinates count; decoding and
// encoding turn the files' top-down rows around. Readable pixels always: there is no graphics device.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetLoadContext.h"
#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"

namespace engine {

// Pixels are stored as RGBA32 whatever is asked; the format is kept for callers that report it.
enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };

class Texture2D : public Texture {
public:
    static void Bind(engine::lua::ClassBuilder<Texture2D>& c);

    static constexpr const char* KIND = "Texture2D";

    // A new texture is transparent black; sizes below 0 or above the decoder's limit give an empty texture.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    Texture2D() : Texture2D(0, 0) {}

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    TextureFormat format() const { return m_format; }
    bool mipChain() const { return m_mipChain; }
    bool isReadable = true;

    // Coordinates outside the texture follow the wrap mode; an empty texture answers clear.
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    // u, v normalised; bilinear between the four nearest texel centres.
    Color GetPixelBilinear(float u, float v) const;
    // Outside the texture: ignored.
    void SetPixel(int x, int y, const Color& color);

    std::vector<Color> GetPixels() const;
    // A block clipped to the texture (outside parts follow the wrap mode).
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    std::vector<Color32> GetPixels32() const { return m_pixels; }
    // The count must be width * height (or the block's size); otherwise nothing changes and an error is logged.
    void SetPixels(const std::vector<Color>& colors);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);
    void SetPixels32(const std::vector<Color32>& colors);
    const std::vector<Color32>& pixels() const { return m_pixels; }

    // Marks the pixels as final for this frame; renderers compare updateCount to know a texture changed.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    uint64_t updateCount() const override { return m_updateCount; }
    // Bumped by every change of the pixels or the size, applied or not, so that copies of them (the drawing
    // sources the compositor keeps) know when to be made again.
    uint64_t pixelsVersion() const { return m_pixelsVersion; }

    // New size with transparent pixels; false (texture unchanged) for a size out of range.
    bool Reinitialize(int width, int height);
    bool Resize(int width, int height) { return Reinitialize(width, height); }

    // Replaces size and pixels with a decoded PNG or JPEG; false (texture unchanged) for bytes it cannot read.
    bool LoadImage(std::string_view bytes, bool markNonReadable = false, std::string* error = nullptr);
    // Empty for an empty texture.
    std::string EncodeToPNG() const;
    std::string EncodeToJPG(int quality = 75) const;

    // Import settings read from meta: "wrapMode" ("Repeat", "Clamp", "Mirror", "MirrorOnce"), "filterMode".
    static std::shared_ptr<Object> Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context);
    void ApplyImportSettings(const nlohmann::json& meta);

private:
    int WrapCoordinate(int v, int size) const;
    std::vector<uint8_t> TopDownRgba() const;

    int m_width = 0;
    int m_height = 0;
    TextureFormat m_format = TextureFormat::RGBA32;
    bool m_mipChain = false;
    uint64_t m_updateCount = 0;
    uint64_t m_pixelsVersion = 0;
    std::vector<Color32> m_pixels; // bottom row first
};

} // namespace engine
