#pragma once
// CRC-32 as zip and zlib define it (reflected polynomial 0xEDB88320, register starts all ones, final complement).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

class Crc32 {
public:
    // `previous` continues a running CRC: Of(b, Of(a)) == Of(a + b); 0 starts a new one.
    static std::uint32_t Of(const void* data, std::size_t size, std::uint32_t previous = 0);
    static std::uint32_t Of(std::string_view bytes, std::uint32_t previous = 0) {
        return Of(bytes.data(), bytes.size(), previous);
    }
    // nullopt for a missing or unreadable file.
    static std::optional<std::uint32_t> OfFile(const std::filesystem::path& path);
};

} // namespace engine
