#pragma once
// The pictures the quad path composes from, one per texture: its pixels premultiplied by alpha as pixman
// blends them (and, for copies, its own pixels as they stand), made again when the pixels change. A texture
// whose texels are all the same is noted as that colour, drawn as a solid fill. Entries of destroyed textures,
// and the least recently used ones past a memory budget, are dropped.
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

class QuadSourceCache {
public:
    // Pixels held beyond which the least recently used entries go.
    static constexpr std::size_t BUDGET_BYTES = std::size_t(256) << 20;

    struct Source {
        int width = 0;
        int height = 0;
        bool empty = true;   // no pixels: draws as transparent
        bool uniform = false; // every texel is `texel`
        Color32 texel;
        pixman_image_t* premultiplied = nullptr; // set unless empty or uniform
        // The texture's own pixels as they stand, for copies that replace the target; set with premultiplied.
        pixman_image_t* straight = nullptr;
    };

    static QuadSourceCache& Current();

    // What the texture holds now.
    const Source& Find(const Texture& texture);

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

    void Convert(Entry& e, const Color32* pixels, int width, int height);
    void Sweep();

    std::unordered_map<int, Entry> m_entries; // by texture instance id
    std::uint64_t m_clock = 0;
    std::size_t m_bytes = 0;
    std::uint64_t m_conversions = 0;
    std::vector<std::uint32_t> m_scratch;
    Source m_none;
};

} // namespace engine
