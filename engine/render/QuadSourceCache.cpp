#include "engine/render/QuadSourceCache.h"

#include <algorithm>

#include "engine/assets/Texture.h"
#include "engine/render/TextureSampler.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

constexpr std::uint64_t SWEEP_EVERY = 512; // lookups between looks for destroyed textures

// c * a / 255, rounded, as pixman premultiplies.
std::uint32_t MulDiv255(std::uint32_t c, std::uint32_t a) {
    std::uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

pixman_image_t* Wrap(const std::uint32_t* pixels, int width, int height) {
    // pixman only reads a source, whatever its pointer says.
    return pixman_image_create_bits(PIXMAN_a8b8g8r8, width, height, const_cast<std::uint32_t*>(pixels), width * 4);
}

} // namespace

QuadSourceCache& QuadSourceCache::Current() {
    if (Runtime* rt = Runtime::Current()) return rt->Service<QuadSourceCache>();
    static QuadSourceCache detached;
    return detached;
}

const QuadSourceCache::Source& QuadSourceCache::Find(const Texture& texture) {
    if (++m_clock % SWEEP_EVERY == 0 || m_bytes > BUDGET_BYTES) Sweep();
    const Color32* pixels = nullptr;
    int width = 0, height = 0;
    std::uint64_t version = 0;
    if (!TextureSampler::PixelsOf(&texture, pixels, width, height, version)) {
        m_entries.erase(texture.GetInstanceID());
        return m_none;
    }
    auto [it, added] = m_entries.try_emplace(texture.GetInstanceID());
    Entry& e = it->second;
    e.lastUse = m_clock;
    if (added || e.life.expired() || e.pixels != pixels || e.version != version || e.source.width != width ||
        e.source.height != height) {
        e.life = texture.Life();
        e.pixels = pixels;
        e.version = version;
        Convert(e, pixels, width, height);
    }
    return e.source;
}

void QuadSourceCache::Convert(Entry& e, const Color32* pixels, int width, int height) {
    ++m_conversions;
    m_bytes -= e.bytes();
    e.premultipliedImage.reset();
    e.straightImage.reset();
    e.source = Source();
    e.source.width = width;
    e.source.height = height;
    e.source.empty = false;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (std::all_of(pixels, pixels + count, [first = pixels[0]](const Color32& c) { return c == first; })) {
        e.source.uniform = true;
        e.source.texel = pixels[0];
        std::vector<std::uint32_t>().swap(e.premultiplied);
        return;
    }
    e.premultiplied.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Color32 c = pixels[i];
        const std::uint32_t a = c.a;
        std::uint32_t r = c.r, g = c.g, b = c.b;
        if (a != 255) {
            r = MulDiv255(r, a);
            g = MulDiv255(g, a);
            b = MulDiv255(b, a);
        }
        e.premultiplied[i] = r | (g << 8) | (b << 16) | (a << 24);
    }
    m_bytes += e.bytes();
    e.premultipliedImage.reset(Wrap(e.premultiplied.data(), width, height));
    e.straightImage.reset(Wrap(reinterpret_cast<const std::uint32_t*>(pixels), width, height));
    e.source.premultiplied = e.premultipliedImage.get();
    e.source.straight = e.straightImage.get();
}

void QuadSourceCache::Sweep() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        auto life = it->second.life.lock();
        if (!life || !life->alive) {
            m_bytes -= it->second.bytes();
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    if (m_bytes <= BUDGET_BYTES) return;
    std::vector<std::pair<std::uint64_t, int>> byUse;
    for (const auto& [id, e] : m_entries) byUse.emplace_back(e.lastUse, id);
    std::sort(byUse.begin(), byUse.end());
    for (const auto& [use, id] : byUse) {
        if (m_bytes <= BUDGET_BYTES / 2 || use == m_clock) break;
        auto it = m_entries.find(id);
        m_bytes -= it->second.bytes();
        m_entries.erase(it);
    }
}

std::uint32_t* QuadSourceCache::Scratch(std::size_t count) {
    if (m_scratch.size() < count) m_scratch.resize(count);
    return m_scratch.data();
}

} // namespace engine
