/*
 * Computes MD5 through OpenSSL's EVP interface, in one call or piece by piece. A hasher owns one
 * EVP context that is kept initialised between uses: the constructor and Final both end in Reset,
 * so data can be fed at once. Moving takes the context away and leaves null, which Update and
 * Final repair on demand. File hashing feeds the same hasher in blocks, so memory use does not
 * grow with the file.
 */
#include "engine/storage/Md5.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <new>
#include <openssl/evp.h>
#include <unistd.h>

namespace engine {

namespace {

// Fetched once: an implicit fetch on every init costs more than hashing a short text.
const EVP_MD* Algorithm() {
    // A function-local static is initialised once even when threads race here. The fetched
    // algorithm is kept for the life of the process, and EVP_md5 stands in if the fetch fails.
    static const EVP_MD* md = [] {
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "MD5", nullptr);
        return fetched ? fetched : EVP_md5();
    }();
    return md;
}

// Large enough that the per-read overhead vanishes, small enough to stay in the cache the hash reads from.
constexpr std::size_t FILE_BUFFER_SIZE = 256 * 1024;

} // namespace

Md5::Md5() : m_context(EVP_MD_CTX_new()) {
    if (!m_context) throw std::bad_alloc();
    Reset();
}

Md5::~Md5() { EVP_MD_CTX_free(m_context); }

Md5::Md5(Md5&& other) noexcept : m_context(other.m_context) { other.m_context = nullptr; }

Md5& Md5::operator=(Md5&& other) noexcept {
    // Without this check, self-assignment would free the context and then keep using it.
    if (this != &other) {
        EVP_MD_CTX_free(m_context);
        m_context = other.m_context;
        other.m_context = nullptr;
    }
    return *this;
}

void Md5::Reset() { EVP_DigestInit_ex(m_context, Algorithm(), nullptr); }

void Md5::Update(const void* data, std::size_t size) {
    if (!m_context) { // a moved-from hasher comes back to life on first use
        m_context = EVP_MD_CTX_new();
        if (!m_context) throw std::bad_alloc();
        Reset();
    }
    if (size > 0) EVP_DigestUpdate(m_context, data, size);
}

Md5::Digest Md5::Final() {
    Digest digest{};
    // An empty update gives a moved-from hasher a context, so it yields the digest of empty input.
    if (!m_context) Update(nullptr, 0);
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context, digest.data(), &length);
    // A finalised context takes no more data until it is initialised again.
    Reset();
    return digest;
}

Md5::Digest Md5::Of(std::string_view bytes) {
    Digest digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, Algorithm(), nullptr);
    return digest;
}

std::string Md5::Hex(std::string_view bytes, bool upperCase) { return ToHex(Of(bytes), upperCase); }

std::optional<Md5::Digest> Md5::OfFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::unique_ptr<char[]> buffer(new char[FILE_BUFFER_SIZE]);
    Md5 hasher;
    for (;;) {
        ssize_t n = ::read(fd, buffer.get(), FILE_BUFFER_SIZE);
        // A signal interrupted the read before any data arrived, so the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { // also a folder: read answers EISDIR
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        hasher.Update(buffer.get(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return hasher.Final();
}

std::string Md5::ToHex(const Digest& digest, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (std::uint8_t b : digest) {
        // High half first: 0x3F gives '3' (0x3F >> 4 = 3), then the digit for 15.
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0x0F]);
    }
    return text;
}

} // namespace engine
