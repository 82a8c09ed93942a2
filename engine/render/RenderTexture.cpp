/*
 * Manages the pixels of render textures and the pool of temporary ones. A texture starts without
 * pixels; Create, called directly or through buffer(), allocates them, and Release or a size
 * change drops them. The active target and the pool live in the current RenderContext, so the
 * static functions act on that context alone.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/render/RenderContext.h"
#include "engine/render/TextureSampler.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

bool SizeInRange(int w, int h) { return w >= 1 && h >= 1 && w <= PixelBuffer::MAX_SIZE && h <= PixelBuffer::MAX_SIZE; }

} // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat textureFormat)
    : depth(depthBits), format(textureFormat), m_width(width), m_height(height) {
    name = "RenderTexture";
    filterMode = FilterMode::Bilinear;
    wrapMode = TextureWrapMode::Clamp;
    // Only reports the problem: the object still exists, and Create keeps returning false until
    // the size is changed to a valid one.
    if (!SizeInRange(width, height))
        Log::Error("RenderTexture size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range");
}

RenderTexture::~RenderTexture() = default;

void RenderTexture::SetWidth(int width) {
    if (width == m_width) return;
    // Dropping the pixels first keeps the buffer from disagreeing with width(); the next Create
    // allocates at the new size.
    Release();
    m_width = width;
}

void RenderTexture::SetHeight(int height) {
    if (height == m_height) return;
    Release();
    m_height = height;
}

bool RenderTexture::Create() {
    if (IsCreated()) return true;
    if (!SizeInRange(m_width, m_height)) return false;
    m_buffer.Resize(m_width, m_height);
    return IsCreated();
}

void RenderTexture::Release() {
    if (IsCreated()) m_buffer.Release();
}

PixelBuffer& RenderTexture::buffer() {
    // The result is ignored, so a size out of range yields an empty buffer, which
    // Rasterizer::DrawTriangles turns away.
    Create();
    return m_buffer;
}

Color RenderTexture::GetPixel(int x, int y) const { return TextureSampler::ToColor(m_buffer.Get(x, y)); }

RenderTexture* RenderTexture::active() { return RenderContext::Current().active(); }

void RenderTexture::SetActive(RenderTexture* texture) { RenderContext::Current().SetActive(texture); }

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           RenderTextureFormat textureFormat) {
    auto& pool = RenderContext::Current().temporaries;
    for (auto& slot : pool) {
        const auto& t = slot.texture;
        if (!slot.inUse && t->width() == width && t->height() == height && t->depth == depthBits &&
            t->format == textureFormat) {
            slot.inUse = true;
            return t;
        }
    }
    auto t = std::make_shared<RenderTexture>(width, height, depthBits, textureFormat);
    t->name = "TempBuffer " + std::to_string(pool.size());
    // The pool shares ownership, so the texture lives on for reuse after the caller lets go.
    pool.push_back({t, true});
    return t;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    auto& pool = RenderContext::Current().temporaries;
    auto it = std::find_if(pool.begin(), pool.end(), [&](const auto& s) { return s.texture == texture; });
    if (it == pool.end()) {
        Log::Warning("ReleaseTemporary of a render texture that GetTemporary did not hand out");
        return;
    }
    it->inUse = false;
    // A pool that only grows would keep every size ever asked for; free textures beyond a handful are dropped.
    constexpr std::size_t KEEP_FREE = 16;
    // The texture just returned is counted too. With 17 free, the loop erases the first free slot
    // in pool order and stops at 16; slots in use are passed over.
    std::size_t free = std::count_if(pool.begin(), pool.end(), [](const auto& s) { return !s.inUse; });
    for (auto i = pool.begin(); free > KEEP_FREE && i != pool.end();) {
        if (!i->inUse) {
            i = pool.erase(i);
            --free;
        } else {
            ++i;
        }
    }
}

} // namespace engine
