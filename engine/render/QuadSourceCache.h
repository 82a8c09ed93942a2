#pragma once
// The pictures the quad path composes from, one per texture: its pixels premultiplied by alpha as pixman
// blends them (and, for copies, its own pixels as they stand), made again when the pixels change. A texture
// whose texels are all the same is noted as that colour, drawn as a solid fill. Entries of destroyed textures,
// and the least recently used ones past a memory budget, are dropped.
// Beside them, the samples of stretched or turned boxes that keep coming back: a still interface draws the same
// slices of the same panels every frame, and a box drawn from its samples needs no transform, the dearest part
// of a small draw. They are kept from the second sighting of the same texture, map and box, and go when the
// texture changes or they are not drawn for a while.
#include <pixman.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Color32.h"

namespace engine {

class Texture;
struct ObjectLife;

struct PixmanImageRelease {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanImageRelease>;

// Our pixels are bytes r, g, b, a; pixman is told they are b, g, r, a (its a8r8g8b8), for which it has fast
// paths that its own r, g, b, a format lacks (a translucent fill, a coloured mask). Every blend treats red and
// blue alike, so with every picture and colour labelled the same way the bytes come out the same; colours
// handed to pixman swap red and blue (PixmanColor).
constexpr pixman_format_code_t PICTURE_FORMAT = PIXMAN_a8r8g8b8;
constexpr pixman_format_code_t OPAQUE_PICTURE_FORMAT = PIXMAN_x8r8g8b8; // alpha 255 everywhere
inline pixman_color_t PixmanColor(Color32 c) { // 8 bits to pixman's 16, which it cuts back to exactly these
    return pixman_color_t{static_cast<uint16_t>(c.b * 257), static_cast<uint16_t>(c.g * 257),
                          static_cast<uint16_t>(c.r * 257), static_cast<uint16_t>(c.a * 257)};
}

class QuadSourceCache {
public:
    // Pixels held beyond which the least recently used entries go.
    static constexpr std::size_t BUDGET_BYTES = std::size_t(256) << 20;
    static constexpr std::size_t SAMPLE_BUDGET_BYTES = std::size_t(64) << 20;
    static constexpr int SAMPLE_LIMIT_PIXELS = 512 * 512; // larger boxes are drawn straight from the texture
    static constexpr std::uint64_t SAMPLE_IDLE_FRAMES = 30;
    static constexpr std::size_t SAMPLE_ENTRIES = 16384; // past this, boxes seen once are forgotten

    struct Source {
        int id = 0;                // the texture's instance id
        std::uint64_t version = 0; // of its pixels
        int width = 0;
        int height = 0;
        bool empty = true;   // no pixels: draws as transparent
        bool uniform = false; // every texel is `texel`
        bool opaque = false;  // every texel has alpha 255
        Color32 texel;
        pixman_image_t* premultiplied = nullptr; // set unless empty or uniform
        // The texture's own pixels as they stand, for copies that replace the target; set with premultiplied.
        pixman_image_t* straight = nullptr;
        const Color32* pixels = nullptr; // the texture's own, bottom row first; good for this draw
    };

    static QuadSourceCache& Current();

    // What the texture holds now.
    const Source& Find(const Texture& texture);

    // What a transformed box samples: the texture (premultiplied or straight), its filter, repeat and
    // transform in pixman's fixed point, the sample point of the box's first pixel and the box's size.
    struct SampleKey {
        int texture = 0;
        std::uint64_t version = 0;
        bool straight = false;
        int filter = 0;
        int repeat = 0;
        pixman_fixed_t step[4] = {}; // the transform's linear part
        pixman_fixed_t origin[2] = {};
        int width = 0;
        int height = 0;
        bool operator==(const SampleKey& o) const;
    };
    // The samples of the box if it was seen before (made now from source, as set up, at the second sighting);
    // null the first time, or for a box too large to keep.
    pixman_image_t* Samples(const SampleKey& key, pixman_image_t* source, int sourceX, int sourceY, bool opaque);
    // A new frame: samples not drawn for a while go.
    void NextFrame(std::uint64_t frame);

    // Scratch pixels for one draw, at least count of them, good until the next call.
    std::uint32_t* Scratch(std::size_t count);

    std::size_t entries() const { return m_entries.size(); }
    // How many times a premultiplied picture was made (a test sees a cached one reused).
    std::uint64_t conversions() const { return m_conversions; }

private:
    struct Entry {
        std::weak_ptr<ObjectLife> life;
        const Color32* pixels = nullptr;
        std::uint64_t version = 0;
        std::uint64_t lastUse = 0;
        std::vector<std::uint32_t> premultiplied;
        PixmanImage premultipliedImage;
        PixmanImage straightImage;
        Source source;
        std::size_t bytes() const { return premultiplied.size() * sizeof(std::uint32_t); }
    };

    struct SampleKeyHash {
        std::size_t operator()(const SampleKey& k) const;
    };
    struct SampleEntry {
        std::vector<std::uint32_t> pixels;
        PixmanImage image;
        std::uint64_t lastFrame = 0;
    };

    void Convert(Entry& e, const Color32* pixels, int width, int height);
    void Sweep();

    std::unordered_map<int, Entry> m_entries; // by texture instance id
    std::uint64_t m_clock = 0;
    std::size_t m_bytes = 0;
    std::uint64_t m_conversions = 0;
    std::vector<std::uint32_t> m_scratch;
    Source m_none;
    std::unordered_map<SampleKey, SampleEntry, SampleKeyHash> m_samples;
    std::size_t m_sampleBytes = 0;
    std::uint64_t m_frame = 0;
};

} // namespace engine
