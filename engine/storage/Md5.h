#pragma once
// MD5 digests (RFC 1321) of bytes and files, one-shot or fed piece by piece.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace engine {

class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    Md5();
    ~Md5();
    Md5(Md5&& other) noexcept;
    Md5& operator=(Md5&& other) noexcept;
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    void Update(const void* data, std::size_t size);
    void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
    // The digest of everything fed since construction or the last Final; the hasher then starts over.
    Digest Final();

    static Digest Of(std::string_view bytes);
    static std::string Hex(std::string_view bytes, bool upperCase);
    // Streams the file through a large buffer; nullopt for a missing or unreadable file.
    static std::optional<Digest> OfFile(const std::filesystem::path& path);
    static std::string ToHex(const Digest& digest, bool upperCase);

private:
    void Reset();
    evp_md_ctx_st* m_context = nullptr;
};

} // namespace engine
