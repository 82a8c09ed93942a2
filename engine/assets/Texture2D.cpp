/*
 * Holds a picture as one array of pixels, bottom row first, and serves reads, writes, decoding and
 * encoding from it. Pixel x, y lies at y * width + x, so the array's size must match width *
 * height; Reinitialize and LoadImage set the three together. Reads pass through WrapCoordinate,
 * while writes outside the picture are dropped. Two counters report changes: m_pixelsVersion moves
 * with each write, m_updateCount only with Apply and LoadImage.
 */
#include "engine/assets/Texture2D.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ImageCodec.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

// The area is computed in 64 bits, so the limit is compared without int overflow. Zero sides pass,
// which is how an empty texture is made.
bool SizeInRange(int w, int h) {
    return w >= 0 && h >= 0 && w <= ImageCodec::MAX_SIDE && h <= ImageCodec::MAX_SIDE &&
           static_cast<int64_t>(w) * h <= ImageCodec::MAX_PIXELS;
}

} // namespace

// After a refused size the members keep their initial zeros, so the object is a usable empty
// texture.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) : m_format(format), m_mipChain(mipChain) {
    if (!Reinitialize(width, height)) Log::Error("Texture size out of range: " + std::to_string(width) + "x" + std::to_string(height));
}

// Maps a coordinate into 0..size-1 by the wrap mode. The size must be above zero, since the modulo
// and the clamp have no valid result otherwise; callers return early for an empty texture.
int Texture2D::WrapCoordinate(int v, int size) const {
    if (v >= 0 && v < size) return v;
    switch (wrapMode) {
    case TextureWrapMode::Clamp: return std::clamp(v, 0, size - 1);
    // The remainder of a negative number is negative in C++, hence the added size: with size 4, -1
    // gives -1, then 3.
    case TextureWrapMode::Repeat: return ((v % size) + size) % size;
    case TextureWrapMode::Mirror: {
        // One period is the picture followed by its mirror image. With size 4, 5 falls in the
        // mirrored half and gives 8 - 1 - 5 = 2, while -1 becomes 7 and gives 0.
        int period = 2 * size;
        int m = ((v % period) + period) % period;
        return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::MirrorOnce: {
        // Reflects once about the left or bottom edge, then clamps: with size 4, -3 gives 2, and
        // both -9 and 9 give 3.
        int m = v < 0 ? -v - 1 : v;
        return std::clamp(m, 0, size - 1);
    }
    }
    return std::clamp(v, 0, size - 1);
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    if (m_pixels.empty()) return Color32();
    int wx = WrapCoordinate(x, m_width), wy = WrapCoordinate(y, m_height);
    return m_pixels[static_cast<std::size_t>(wy) * m_width + wx];
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y); }

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (m_pixels.empty()) return Color();
    // Texel centres lie at half coordinates, so half a texel is taken off. With width 4, u = 0.5
    // gives 1.5: columns 1 and 2 in equal parts. At u = 0 it gives -0.5, which mixes columns -1
    // and 0, and the wrap mode decides what column -1 is.
    float fx = u * m_width - 0.5f, fy = v * m_height - 0.5f;
    // Floor is needed because a plain cast rounds towards zero: -0.5 would become 0 and leave a
    // negative weight.
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color bottom = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color top = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(bottom, top, ty);
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[static_cast<std::size_t>(y) * m_width + x] = Color32(color);
    ++m_pixelsVersion;
}

std::vector<Color> Texture2D::GetPixels() const { return GetPixels(0, 0, m_width, m_height); }

std::vector<Color> Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
    std::vector<Color> out;
    if (blockWidth <= 0 || blockHeight <= 0 || m_pixels.empty()) return out;
    // The result keeps the full block size even where the block leaves the texture, because
    // GetPixel wraps those positions.
    out.reserve(static_cast<std::size_t>(blockWidth) * blockHeight);
    for (int row = 0; row < blockHeight; ++row)
        for (int col = 0; col < blockWidth; ++col) out.push_back(GetPixel(x + col, y + row));
    return out;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) { SetPixels(0, 0, m_width, m_height, colors); }

// Colours run row by row from the block's bottom left. Each one goes through SetPixel, so parts
// outside the texture are skipped and the version moves once per pixel written.
void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors) {
    if (blockWidth < 0 || blockHeight < 0 ||
        colors.size() != static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight)) {
        Log::Error("Texture2D.SetPixels: " + std::to_string(colors.size()) + " colours for a block of " +
                   std::to_string(blockWidth) + "x" + std::to_string(blockHeight));
        return;
    }
    for (int row = 0; row < blockHeight; ++row)
        for (int col = 0; col < blockWidth; ++col)
            SetPixel(x + col, y + row, colors[static_cast<std::size_t>(row) * blockWidth + col]);
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    if (colors.size() != m_pixels.size()) {
        Log::Error("Texture2D.SetPixels32: " + std::to_string(colors.size()) + " colours for " +
                   std::to_string(m_pixels.size()) + " pixels");
        return;
    }
    m_pixels = colors;
    ++m_pixelsVersion;
}

// The mipmap argument has no effect. Giving up readability only clears the flag; the pixels stay
// in memory.
void Texture2D::Apply(bool, bool makeNoLongerReadable) {
    ++m_updateCount;
    if (makeNoLongerReadable) isReadable = false;
}

bool Texture2D::Reinitialize(int width, int height) {
    if (!SizeInRange(width, height)) return false;
    m_width = width;
    m_height = height;
    // Assign overwrites the old pixels as well, where a resize would keep them at positions that
    // mean something else under the new width.
    m_pixels.assign(static_cast<std::size_t>(width) * height, Color32());
    ++m_pixelsVersion;
    return true;
}

bool Texture2D::LoadImage(std::string_view bytes, bool markNonReadable, std::string* error) {
    // Decoding goes into a separate image, so a failure leaves this texture untouched.
    DecodedImage image;
    if (!ImageCodec::Decode(bytes, image, error)) return false;
    m_width = image.width;
    m_height = image.height;
    m_format = TextureFormat::RGBA32;
    m_pixels.resize(static_cast<std::size_t>(m_width) * m_height);
    for (int row = 0; row < m_height; ++row) {
        // Turns the rows around: in a picture 3 high, row 0 here is read from row 2 of the file.
        const uint8_t* src = image.rgba.data() + static_cast<std::size_t>(m_height - 1 - row) * m_width * 4;
        Color32* dst = m_pixels.data() + static_cast<std::size_t>(row) * m_width;
        for (int col = 0; col < m_width; ++col, src += 4) dst[col] = Color32(src[0], src[1], src[2], src[3]);
    }
    if (markNonReadable) isReadable = false;
    // Both counters move, so a loaded picture counts as changed without a call to Apply.
    ++m_updateCount;
    ++m_pixelsVersion;
    return true;
}

std::vector<uint8_t> Texture2D::TopDownRgba() const {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(m_width) * m_height * 4);
    for (int row = 0; row < m_height; ++row) {
        const Color32* src = m_pixels.data() + static_cast<std::size_t>(m_height - 1 - row) * m_width;
        uint8_t* dst = rgba.data() + static_cast<std::size_t>(row) * m_width * 4;
        for (int col = 0; col < m_width; ++col, dst += 4) {
            dst[0] = src[col].r;
            dst[1] = src[col].g;
            dst[2] = src[col].b;
            dst[3] = src[col].a;
        }
    }
    return rgba;
}

std::string Texture2D::EncodeToPNG() const {
    if (m_pixels.empty()) return {};
    auto rgba = TopDownRgba();
    return ImageCodec::EncodePng(rgba.data(), m_width, m_height).value_or(std::string());
}

std::string Texture2D::EncodeToJPG(int quality) const {
    if (m_pixels.empty()) return {};
    auto rgba = TopDownRgba();
    return ImageCodec::EncodeJpeg(rgba.data(), m_width, m_height, quality).value_or(std::string());
}

// An unknown word, or a value that is not a string, leaves the current mode as it is.
void Texture2D::ApplyImportSettings(const nlohmann::json& meta) {
    if (!meta.is_object()) return;
    if (auto it = meta.find("wrapMode"); it != meta.end() && it->is_string()) {
        const std::string v = it->get<std::string>();
        if (v == "Repeat") wrapMode = TextureWrapMode::Repeat;
        else if (v == "Clamp") wrapMode = TextureWrapMode::Clamp;
        else if (v == "Mirror") wrapMode = TextureWrapMode::Mirror;
        else if (v == "MirrorOnce") wrapMode = TextureWrapMode::MirrorOnce;
    }
    if (auto it = meta.find("filterMode"); it != meta.end() && it->is_string()) {
        const std::string v = it->get<std::string>();
        if (v == "Point") filterMode = FilterMode::Point;
        else if (v == "Bilinear") filterMode = FilterMode::Bilinear;
        else if (v == "Trilinear") filterMode = FilterMode::Trilinear;
    }
}

std::shared_ptr<Object> Texture2D::Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context) {
    // Starts empty because the size is known only after decoding.
    auto texture = std::make_shared<Texture2D>(0, 0);
    texture->name = name;
    std::string error;
    if (!texture->LoadImage(bytes, false, &error)) {
        Log::Error("Picture " + context.path + " is unreadable: " + error);
        return nullptr;
    }
    texture->ApplyImportSettings(context.meta);
    return texture;
}

} // namespace engine
