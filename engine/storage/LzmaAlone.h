#pragma once
// The LZMA-alone (".lzma") layout: a 13-byte header (properties byte, dictionary size as 4 bytes little
// endian, uncompressed size as 8 bytes little endian or all 0xFF when unknown) followed by a raw LZMA1 stream.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class LzmaAlone {
public:
    static constexpr std::size_t HEADER_SIZE = 13;
    static constexpr std::uint64_t UNKNOWN_SIZE = UINT64_MAX;
    // A declared size above this is refused rather than trusted.
    static constexpr std::uint64_t MAX_DECLARED_SIZE = std::uint64_t{4} << 30;
    // Without a known size the dictionary cannot be trimmed to it, so a larger one is refused.
    static constexpr std::uint32_t MAX_UNSIZED_DICTIONARY = std::uint32_t{1} << 30;
    // What the app's packages carry: properties byte 0x5D and a 4 MiB dictionary (header "5D 00 00 40 00").
    static constexpr std::uint32_t DEFAULT_DICTIONARY_SIZE = std::uint32_t{4} << 20;
    // The most one compressed byte can decode to. The cheapest LZMA step, a repeat of the last match at the
    // longest length with every probability at its limit, costs about 0.31 bits for 273 bytes (about 7090
    // bytes per byte); a stream declaring more than its size allows is refused before memory is reserved.
    static constexpr std::uint64_t MAX_EXPANSION = 8192;

    struct Header {
        std::uint8_t properties = 0; // (pb * 5 + lp) * 9 + lc
        std::uint32_t dictionarySize = 0;
        std::uint64_t uncompressedSize = UNKNOWN_SIZE;
    };

    // Reads and checks the header (properties in range, size not absurd). Given the stream's whole size, a
    // declared size beyond what the stream can decode to is refused too.
    static std::optional<Header> ReadHeader(std::string_view bytes, std::string* error = nullptr,
                                            std::uint64_t streamSize = UINT64_MAX);

    // Writes the header with the real size, then the stream (with an end marker, which decoders that know the
    // size accept as well). `preset` is 0..9; `dictionarySize` 0 keeps the preset's own.
    static bool Compress(std::string_view in, std::string& out, std::string* error = nullptr, int preset = 6,
                         std::uint32_t dictionarySize = DEFAULT_DICTIONARY_SIZE);
    // Decodes exactly the declared size, or up to the end marker when the size is unknown. Truncated or
    // damaged input fails with an error text; `out` then holds nothing useful.
    static bool Decompress(std::string_view in, std::string& out, std::string* error = nullptr);

    // Streamed versions; the output file is replaced atomically and left untouched on failure.
    static bool CompressFile(const std::filesystem::path& in, const std::filesystem::path& out,
                             std::string* error = nullptr, int preset = 6,
                             std::uint32_t dictionarySize = DEFAULT_DICTIONARY_SIZE);
    static bool DecompressFile(const std::filesystem::path& in, const std::filesystem::path& out,
                               std::string* error = nullptr);
};

} // namespace engine
