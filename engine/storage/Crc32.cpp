#include "engine/storage/Crc32.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <zlib.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ENGINE_CRC32_CLMUL 1
#endif

namespace engine {

namespace {

// zlib's table code serves short inputs, the tails of long ones and processors without carry-less multiply.
std::uint32_t TableCrc(std::uint32_t crc, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        // crc32_z takes a size_t, but keep each call bounded for zlib builds whose z_size_t is narrower.
        std::size_t chunk = size < (std::size_t{1} << 30) ? size : (std::size_t{1} << 30);
        crc = static_cast<std::uint32_t>(crc32_z(crc, data, chunk));
        data += chunk;
        size -= chunk;
    }
    return crc;
}

#ifdef ENGINE_CRC32_CLMUL

// Folding constants: bit-reflected (x^n mod P) << 1 for P = 0x104C11DB7. A 128-bit lane is carried n bits
// forward by multiplying its first (low) half by the x^(n+32) constant and its second half by x^(n-32).
constexpr std::uint64_t K_512_PLUS_32 = 0x154442bd4;  // x^544
constexpr std::uint64_t K_512_MINUS_32 = 0x1c6e41596; // x^480
constexpr std::uint64_t K_128_PLUS_32 = 0x1751997d0;  // x^160
constexpr std::uint64_t K_128_MINUS_32 = 0x0ccaa009e; // x^96

__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i lane, __m128i constants) {
    __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
    __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
    return _mm_xor_si128(low, high);
}

// Folds 64-byte blocks four lanes at a time down to one 16-byte remainder that has the same CRC as the
// consumed prefix, then lets the table code finish it together with the tail.
__attribute__((target("pclmul,sse2"))) std::uint32_t ClmulCrc(std::uint32_t crc, const unsigned char* p,
                                                               std::size_t size) {
    const __m128i k512 = _mm_set_epi64x(static_cast<long long>(K_512_MINUS_32), static_cast<long long>(K_512_PLUS_32));
    const __m128i k128 = _mm_set_epi64x(static_cast<long long>(K_128_MINUS_32), static_cast<long long>(K_128_PLUS_32));

    // zlib's register is ~crc; xoring it into the first four bytes makes the rest a plain polynomial fold.
    __m128i x0 = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                               _mm_cvtsi32_si128(static_cast<int>(~crc)));
    __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    p += 64;
    size -= 64;

    while (size >= 64) {
        x0 = _mm_xor_si128(Fold(x0, k512), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        x1 = _mm_xor_si128(Fold(x1, k512), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
        x2 = _mm_xor_si128(Fold(x2, k512), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)));
        x3 = _mm_xor_si128(Fold(x3, k512), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)));
        p += 64;
        size -= 64;
    }

    x1 = _mm_xor_si128(Fold(x0, k128), x1);
    x2 = _mm_xor_si128(Fold(x1, k128), x2);
    x3 = _mm_xor_si128(Fold(x2, k128), x3);
    while (size >= 16) {
        x3 = _mm_xor_si128(Fold(x3, k128), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        p += 16;
        size -= 16;
    }

    alignas(16) unsigned char remainder[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(remainder), x3);
    // The remainder already carries the starting register, so the table code must start from a zero
    // register, which is what zlib's crc32 makes of an all-ones "previous" value.
    std::uint32_t result = TableCrc(0xFFFFFFFFu, remainder, sizeof remainder);
    return TableCrc(result, p, size);
}

bool HasClmul() {
    static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return supported;
}

#endif

// Below this the setup of the folding costs more than it saves.
constexpr std::size_t CLMUL_MIN_SIZE = 128;

} // namespace

std::uint32_t Crc32::Of(const void* data, std::size_t size, std::uint32_t previous) {
    if (size == 0) return previous;
    const auto* p = static_cast<const unsigned char*>(data);
#ifdef ENGINE_CRC32_CLMUL
    if (size >= CLMUL_MIN_SIZE && HasClmul()) return ClmulCrc(previous, p, size);
#endif
    return TableCrc(previous, p, size);
}

std::optional<std::uint32_t> Crc32::OfFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    constexpr std::size_t BUFFER_SIZE = 256 * 1024;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[BUFFER_SIZE]);
    std::uint32_t crc = 0;
    for (;;) {
        ssize_t n = ::read(fd, buffer.get(), BUFFER_SIZE);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        crc = Of(buffer.get(), static_cast<std::size_t>(n), crc);
    }
    ::close(fd);
    return crc;
}

} // namespace engine
