/*
 * Encrypts and decrypts whole buffers through OpenSSL's EVP interface. A public call first has
 * TripleDesAlgorithm or AesAlgorithm check the IV and key lengths and pick the EVP cipher, then
 * passes everything to Run, which handles both directions. Failures come back as nullopt, with a
 * text in `error` if the caller gave one. Nothing is kept between calls apart from OpenSSL's own
 * error queue, which Run clears before it starts.
 */
#include "engine/storage/Cipher.h"

#include <climits>
#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>

namespace engine {

namespace {

// Lets a unique_ptr free the context on every way out of Run.
struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

std::optional<std::string> Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return std::nullopt;
}

// Takes the oldest queued error and empties the queue, so that its leftovers are not blamed on a
// later call. With nothing queued the fallback stands alone.
std::string OpenSslText(const char* fallback) {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return fallback;
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    return std::string(fallback) + " (" + buffer + ")";
}

std::optional<std::string> Run(const EVP_CIPHER* algorithm, bool encrypt, std::string_view input,
                               std::string_view key, std::string_view iv, std::string* error) {
    if (!algorithm) return Fail(error, "cipher not available");
    // EVP takes lengths as int. The margin of 64 leaves room for the padding block, so the output
    // length also fits in an int.
    if (input.size() > static_cast<std::size_t>(INT_MAX) - 64) return Fail(error, "input too large");
    const int blockSize = EVP_CIPHER_get_block_size(algorithm);
    // Padding always adds at least one byte, so even an empty plain text encrypts to a full block
    // and an empty cipher text cannot be valid.
    if (!encrypt && (input.empty() || input.size() % static_cast<std::size_t>(blockSize) != 0))
        return Fail(error, "cipher text length " + std::to_string(input.size()) + " is not a positive multiple of " +
                               std::to_string(blockSize));

    std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context) return Fail(error, "out of memory");
    // The queue belongs to the thread and may hold errors from unrelated calls, which OpenSslText
    // would otherwise report.
    ERR_clear_error();
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.data());
    // OpenSSL gets bare pointers and reads as many key and IV bytes as the algorithm needs, so the
    // lengths must have been checked before this point.
    if (EVP_CipherInit_ex(context.get(), algorithm, nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) != 1)
        return Fail(error, OpenSslText("cipher set-up failed"));

    // One extra block covers the padding: 16 bytes of plain text under AES become 32.
    std::string out(input.size() + static_cast<std::size_t>(blockSize), '\0');
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    if (EVP_CipherUpdate(context.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        return Fail(error, OpenSslText(encrypt ? "encryption failed" : "decryption failed"));
    int last = 0;
    // Must follow the update and write right behind its output. Encrypting, it emits the padded
    // last block; decrypting, it checks the padding and releases the held-back block without it.
    if (EVP_CipherFinal_ex(context.get(), outBytes + written, &last) != 1) {
        // On decrypt this is a wrong key or IV, or a damaged cipher text: the padding does not check out.
        return Fail(error, OpenSslText(encrypt ? "encryption failed" : "bad padding: wrong key or damaged data"));
    }
    // Cuts the buffer to the real length. Under AES, 20 bytes encrypt to 16 + 16 = 32, and
    // decrypting those 32 gives 16 + 4 = 20.
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

// Answers null with `error` set when a length does not fit. The IV must be one cipher block long,
// which is 8 bytes for DES.
const EVP_CIPHER* TripleDesAlgorithm(std::string_view key, std::string_view iv, std::string* error) {
    if (iv.size() != 8) {
        if (error) *error = "Triple DES needs an 8-byte IV, got " + std::to_string(iv.size());
        return nullptr;
    }
    if (key.size() == 24) return EVP_des_ede3_cbc();
    if (key.size() == 16) return EVP_des_ede_cbc();
    if (error) *error = "Triple DES needs a 16- or 24-byte key, got " + std::to_string(key.size());
    return nullptr;
}

const EVP_CIPHER* AesAlgorithm(std::string_view key, std::string_view iv, std::string* error) {
    if (iv.size() != 16) {
        if (error) *error = "AES needs a 16-byte IV, got " + std::to_string(iv.size());
        return nullptr;
    }
    switch (key.size()) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default:
        if (error) *error = "AES needs a 16-, 24- or 32-byte key, got " + std::to_string(key.size());
        return nullptr;
    }
}

} // namespace

std::optional<std::string> Cipher::TripleDesEncrypt(std::string_view plain, std::string_view key,
                                                    std::string_view iv, std::string* error) {
    const EVP_CIPHER* algorithm = TripleDesAlgorithm(key, iv, error);
    // Returning here keeps the message about the wrong length; Run would replace it with "cipher
    // not available".
    if (!algorithm) return std::nullopt;
    return Run(algorithm, true, plain, key, iv, error);
}

std::optional<std::string> Cipher::TripleDesDecrypt(std::string_view cipher, std::string_view key,
                                                    std::string_view iv, std::string* error) {
    const EVP_CIPHER* algorithm = TripleDesAlgorithm(key, iv, error);
    if (!algorithm) return std::nullopt;
    return Run(algorithm, false, cipher, key, iv, error);
}

std::optional<std::string> Cipher::AesEncrypt(std::string_view plain, std::string_view key, std::string_view iv,
                                              std::string* error) {
    const EVP_CIPHER* algorithm = AesAlgorithm(key, iv, error);
    if (!algorithm) return std::nullopt;
    return Run(algorithm, true, plain, key, iv, error);
}

std::optional<std::string> Cipher::AesDecrypt(std::string_view cipher, std::string_view key, std::string_view iv,
                                              std::string* error) {
    const EVP_CIPHER* algorithm = AesAlgorithm(key, iv, error);
    if (!algorithm) return std::nullopt;
    return Run(algorithm, false, cipher, key, iv, error);
}

} // namespace engine
