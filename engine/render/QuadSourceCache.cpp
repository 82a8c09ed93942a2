/*
 * Keeps textures as pixman pictures ready to compose and, apart from them, the finished samples of
 * boxes that recur. A texture lookup compares the stored entry with the texture's present pixels,
 * converts again on a mismatch, and at times sweeps old entries first. Samples have their own map
 * and byte budget and age by frame, not by lookup, so idle ones go only when NextFrame is told of
 * new frames. Their keys carry the texture's version, so samples of changed pixels stop matching
 * and age out.
 */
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
    // Rounds without dividing: c = 200, a = 128 gives t = 25728, then (25728 + 100) >> 8 = 100,
    // where the exact value is 100.39.
    std::uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

// Copies nothing: the image points at the caller's pixels, which must outlive it. The last
// argument is the stride in bytes.
pixman_image_t* Wrap(const std::uint32_t* pixels, int width, int height, pixman_format_code_t format) {
    // pixman only reads a source, whatever its pointer says.
    return pixman_image_create_bits(format, width, height, const_cast<std::uint32_t*>(pixels), width * 4);
}

} // namespace

QuadSourceCache& QuadSourceCache::Current() {
    if (Runtime* rt = Runtime::Current()) return rt->Service<QuadSourceCache>();
    static QuadSourceCache detached;
    return detached;
}

const QuadSourceCache::Source& QuadSourceCache::Find(const Texture& texture) {
    // Sweeping comes before the lookup, so it can't drop the entry about to be returned. It can
    // drop earlier ones, so a Source reference shouldn't be held across another Find.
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
    // An expired life means the id now belongs to another texture. The pointer is compared as well
    // as the version because the straight image reads the texture's own memory.
    if (added || e.life.expired() || e.pixels != pixels || e.version != version || e.source.width != width ||
        e.source.height != height) {
        e.life = texture.Life();
        e.pixels = pixels;
        e.version = version;
        Convert(e, pixels, width, height);
        // Set after Convert, which resets the whole Source.
        e.source.id = texture.GetInstanceID();
        e.source.version = version;
    }
    return e.source;
}

void QuadSourceCache::Convert(Entry& e, const Color32* pixels, int width, int height) {
    ++m_conversions;
    // The old size comes off before the vector changes and the new one is added after the fill, so
    // m_bytes stays in step. A uniform texture leaves early and counts as nothing.
    m_bytes -= e.bytes();
    e.premultipliedImage.reset();
    e.straightImage.reset();
    e.source = Source();
    e.source.width = width;
    e.source.height = height;
    e.source.empty = false;
    e.source.pixels = pixels;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (std::all_of(pixels, pixels + count, [first = pixels[0]](const Color32& c) { return c == first; })) {
        e.source.uniform = true;
        e.source.texel = pixels[0];
        // Swapping with an empty vector gives the memory back, which clear() would not.
        std::vector<std::uint32_t>().swap(e.premultiplied);
        return;
    }
    e.premultiplied.resize(count);
    bool opaque = true;
    for (std::size_t i = 0; i < count; ++i) {
        const Color32 c = pixels[i];
        const std::uint32_t a = c.a;
        opaque = opaque && a == 255;
        std::uint32_t r = c.r, g = c.g, b = c.b;
        if (a != 255) {
            r = MulDiv255(r, a);
            g = MulDiv255(g, a);
            b = MulDiv255(b, a);
        }
        // Red goes in the low byte, matching the r, g, b, a byte order on a little-endian machine:
        // red 255 at alpha 128 becomes 0x80000080.
        e.premultiplied[i] = r | (g << 8) | (b << 16) | (a << 24);
    }
    m_bytes += e.bytes();
    e.source.opaque = opaque;
    // An opaque picture says so by its format, and pixman then copies where it would blend.
    e.premultipliedImage.reset(Wrap(e.premultiplied.data(), width, height, opaque ? OPAQUE_PICTURE_FORMAT : PICTURE_FORMAT));
    e.straightImage.reset(Wrap(reinterpret_cast<const std::uint32_t*>(pixels), width, height, PICTURE_FORMAT));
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
        // Goes down to half the budget, not just under it, so that the next few conversions don't
        // each set off another sweep.
        if (m_bytes <= BUDGET_BYTES / 2 || use == m_clock) break;
        auto it = m_entries.find(id);
        m_bytes -= it->second.bytes();
        m_entries.erase(it);
    }
}

// Each field that affects the sampled pixels must be compared here, or a box would be given
// another's samples. One left out of the hash would only cost collisions.
bool QuadSourceCache::SampleKey::operator==(const SampleKey& o) const {
    return texture == o.texture && version == o.version && straight == o.straight && filter == o.filter &&
           repeat == o.repeat && std::equal(step, step + 4, o.step) && origin[0] == o.origin[0] &&
           origin[1] == o.origin[1] && width == o.width && height == o.height;
}

std::size_t QuadSourceCache::SampleKeyHash::operator()(const SampleKey& k) const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(static_cast<std::uint64_t>(k.texture));
    mix(k.version);
    mix((k.straight ? 1u : 0u) | (static_cast<unsigned>(k.filter) << 1) | (static_cast<unsigned>(k.repeat) << 4));
    for (pixman_fixed_t f : k.step) mix(static_cast<std::uint32_t>(f));
    mix(static_cast<std::uint32_t>(k.origin[0]));
    mix(static_cast<std::uint32_t>(k.origin[1]));
    mix((static_cast<std::uint64_t>(k.width) << 32) | static_cast<std::uint32_t>(k.height));
    return static_cast<std::size_t>(h);
}

pixman_image_t* QuadSourceCache::Samples(const SampleKey& key, pixman_image_t* source, int sourceX, int sourceY,
                                         bool opaque) {
    if (key.width <= 0 || key.height <= 0 || key.width * key.height > SAMPLE_LIMIT_PIXELS) return nullptr;
    // Runs before the insertion, so the new key isn't purged with the others that have no image.
    if (m_samples.size() > SAMPLE_ENTRIES)
        for (auto it = m_samples.begin(); it != m_samples.end();)
            it = it->second.image ? std::next(it) : m_samples.erase(it);
    auto [it, added] = m_samples.try_emplace(key);
    SampleEntry& e = it->second;
    e.lastFrame = m_frame;
    if (added) return nullptr; // seen once: it may not come back
    if (!e.image) {
        // Tested before adding, so the total can pass the budget by one box, at most 1 MiB. A
        // refused box keeps its entry and may be made at a later sighting.
        if (m_sampleBytes > SAMPLE_BUDGET_BYTES) return nullptr;
        e.pixels.assign(static_cast<std::size_t>(key.width) * key.height, 0);
        m_sampleBytes += e.pixels.size() * sizeof(std::uint32_t);
        e.image.reset(Wrap(e.pixels.data(), key.width, key.height, opaque ? OPAQUE_PICTURE_FORMAT : PICTURE_FORMAT));
        // The source's transform, filter and repeat are applied here, once, so the key must
        // describe them exactly as they are set on the source.
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, e.image.get(), sourceX, sourceY, 0, 0, 0, 0,
                                 key.width, key.height);
    }
    return e.image.get();
}

void QuadSourceCache::NextFrame(std::uint64_t frame) {
    if (frame == m_frame) return;
    m_frame = frame;
    for (auto it = m_samples.begin(); it != m_samples.end();) {
        // A sample last asked for in frame 100 survives frame 130 and goes at 131.
        if (it->second.lastFrame + SAMPLE_IDLE_FRAMES < frame) {
            m_sampleBytes -= it->second.pixels.size() * sizeof(std::uint32_t);
            it = m_samples.erase(it);
        } else {
            ++it;
        }
    }
}

std::uint32_t* QuadSourceCache::Scratch(std::size_t count) {
    // Only ever grows, and old contents remain, so callers must write the pixels before reading
    // them.
    if (m_scratch.size() < count) m_scratch.resize(count);
    return m_scratch.data();
}

} // namespace engine
