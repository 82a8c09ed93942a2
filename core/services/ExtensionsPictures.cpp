// Atlas cut-outs, fitting a picture into a box, and rectangle intersection.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/services/Extensions.h"
#include "engine/assets/Texture2D.h"

namespace {

int Clamp(int value, int low, int high) {
    // Low wins over high, so a negative full size still gives a non-negative answer.
    if (value > high) value = high;
    // Has to follow the high test: Clamp(5, 0, -3) first drops to -3 and is then raised to 0.
    if (value < low) value = low;
    return value;
}

// Converts toward zero, so 3.9 gives 3 and -3.9 gives -3. The range tests come first because
// casting a float that int cannot hold is undefined behaviour.
int Truncate(float value) {
    if (!std::isfinite(value)) return 0;
    // As a float this limit rounds up to 2147483648, so the test catches every value too large for
    // int.
    if (value >= 2147483647.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(value);
}

} // namespace

std::shared_ptr<engine::Texture2D> Extensions::CreateTextureFromAtlas(const engine::Texture2D* atlas,
                                                                      const engine::Rect& rect, int fullWidth,
                                                                      int fullHeight) {
    if (!atlas) throw engine::NullReferenceError("CreateTextureFromAtlas: the atlas is missing");
    const int x = Truncate(rect.x), y = Truncate(rect.y);
    const int width = Truncate(rect.width), height = Truncate(rect.height);

    const int x0 = Clamp(x, 0, fullWidth);
    const int y0 = Clamp(y, 0, fullHeight);
    // The sum is made in long long because a width saturated by Truncate would overflow int. With
    // fullWidth 100, x 90 and width 20, xm is 99: the block stays 20 wide, columns 90 to 99 are
    // copied and the last ten repeat column 99.
    const long long xm = std::min<long long>(static_cast<long long>(width) + x0, fullWidth - 1LL);
    const long long ym = std::min<long long>(static_cast<long long>(height) + y0, fullHeight - 1LL);
    const int w = Clamp(width, 0, fullWidth);
    const int h = Clamp(height, 0, fullHeight);
    // Also stops a full size of zero or less, so past this point xm and ym cannot be negative.
    if (w <= 0 || h <= 0) return nullptr;

    const std::vector<engine::Color32>& source = atlas->pixels();
    std::vector<engine::Color32> block(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int i = 0; i < h; ++i) {
        const long long row = std::min<long long>(static_cast<long long>(y0) + i, ym);
        for (int j = 0; j < w; ++j) {
            const long long column = std::min<long long>(static_cast<long long>(x0) + j, xm);
            // Rows step by fullWidth, not by the atlas's own width, so the two must agree for the
            // block to be a true rectangle.
            const long long index = row * fullWidth + column;
            // A full size larger than the atlas reads past its pixels: refuse rather than read garbage.
            if (index < 0 || static_cast<unsigned long long>(index) >= source.size())
                throw std::out_of_range("CreateTextureFromAtlas: pixel (" + std::to_string(column) + ", " +
                                        std::to_string(row) + ") of a " + std::to_string(fullWidth) + " x " +
                                        std::to_string(fullHeight) + " atlas lies outside its " +
                                        std::to_string(atlas->width()) + " x " + std::to_string(atlas->height()) +
                                        " pixels");
            block[static_cast<std::size_t>(i) * static_cast<std::size_t>(w) + static_cast<std::size_t>(j)] =
                source[static_cast<std::size_t>(index)];
        }
    }
    auto texture = std::make_shared<engine::Texture2D>(w, h, engine::TextureFormat::ARGB32, false);
    texture->SetPixels32(block);
    return texture;
}

engine::Rect Extensions::BestFit(const engine::Texture* picture, float width, float height, float scale,
                                 bool rotate) {
    if (!picture) throw engine::NullReferenceError("BestFit: the picture is missing");
    const float pw = static_cast<float>(picture->width());
    const float ph = static_cast<float>(picture->height());
    // An empty picture has no aspect: it shrinks to the centre of the box.
    if (pw <= 0.0f || ph <= 0.0f) return engine::Rect(width / 2, height / 2, 0.0f, 0.0f);
    const float aspect = rotate ? ph / pw : pw / ph;

    float w, h;
    // A box at least as wide in proportion as the picture is limited by its height, otherwise by
    // its width. A 200 x 100 picture (aspect 2) at scale 1 gives (50, 0, 200, 100) in a 300 x 100
    // box and (0, 25, 100, 50) in a 100 x 100 box. The tests on zero keep the division from
    // running with a height of zero.
    if (width <= 0.0f || (height > 0.0f && width / height >= aspect)) {
        h = height * scale;
        w = h * aspect;
    } else {
        w = width * scale;
        h = w / aspect;
    }
    // A scale above 1 can make the offsets negative, which keeps the picture centred while it
    // overhangs the box: width 100 and w 150 give x -25.
    return engine::Rect((width - w) / 2, (height - h) / 2, w, h);
}

std::vector<std::shared_ptr<engine::Texture2D>> Extensions::ToTextureArray(
    const std::vector<std::shared_ptr<engine::Object>>& list) {
    std::vector<std::shared_ptr<engine::Texture2D>> out;
    out.reserve(list.size());
    // The cast yields null for a null item or another type, and that null is still pushed so that
    // indices match the input. The textures are shared with the list, not copied.
    for (const auto& item : list) out.push_back(std::dynamic_pointer_cast<engine::Texture2D>(item));
    return out;
}

engine::Rect Extensions::IntersectionWith(const engine::Rect& rect, const engine::Rect& other) {
    const float x = std::max(rect.xMin(), other.xMin());
    const float y = std::max(rect.yMin(), other.yMin());
    const float right = std::min(rect.xMax(), other.xMax());
    const float top = std::min(rect.yMax(), other.yMax());
    // Spans 0 to 10 and 15 to 20 give x 15 and width -5, while touching edges give 0, so a real
    // overlap needs both sizes above zero.
    return engine::Rect(x, y, right - x, top - y);
}
