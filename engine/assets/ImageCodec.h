#pragma once
// PNG and JPEG to and from 8-bit RGBA rows, top row first as the files store them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4, top row first
};

class ImageCodec {
public:
    // Pictures beyond these are refused rather than allocated.
    static constexpr int MAX_SIDE = 16384;
    static constexpr int64_t MAX_PIXELS = 64LL * 1024 * 1024;

    static bool IsPng(std::string_view bytes);
    static bool IsJpeg(std::string_view bytes);

    // Picks the decoder by the file's signature; false with the reason for anything it cannot read.
    static bool Decode(std::string_view bytes, DecodedImage& image, std::string* error = nullptr);
    static bool DecodePng(std::string_view bytes, DecodedImage& image, std::string* error = nullptr);
    static bool DecodeJpeg(std::string_view bytes, DecodedImage& image, std::string* error = nullptr);

    static std::optional<std::string> EncodePng(const uint8_t* rgba, int width, int height);
    // Alpha is dropped; quality is clamped to 1..100.
    static std::optional<std::string> EncodeJpeg(const uint8_t* rgba, int width, int height, int quality);
};

} // namespace engine
