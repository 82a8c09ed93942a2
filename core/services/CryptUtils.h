#pragma once
// The system's digests and ciphers over the engine's storage algorithms, in the formats callers rely on:
// upper-case hexadecimal MD5, CRC-32 as a signed 32-bit number and as Base64, LZMA-alone files, and Triple
// DES / AES in CBC mode with PKCS#7 padding. Keys and IVs always come from the caller; nothing secret is
// stored or logged here.
//
// Failures (a missing file, malformed Base64, a key or IV of the wrong size, a cipher text that does not
// decrypt) raise std::exception subclasses with a clear message to the caller.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/services/CryptUtilsTextEncoding.h"

enum class EncryptType { C = 1, T = 2, N = 3 };

namespace core {
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
} // namespace core

class CryptUtils {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Callback = std::function<void(const std::string&)>;

    class MD5Thread;
    class LZMAThread;

    // The table of the reflected polynomial 0xEDB88320: entry n is the register after shifting n through eight
    // rounds. CRC32 gives the same result as a table-driven loop over it.
    static constexpr std::array<std::uint32_t, 256> crcTable = core::MakeCrcTable();

    // MD5 as 32 upper-case hexadecimal digits.
    static std::string Md5(const Bytes& bytes);
    static std::string Md5(const std::string& text, TextEncoding encoding);
    static std::string Md5(const std::string& text); // UTF-8
    static std::string Md5FromFile(const std::string& path);
    // Computes on a pool thread and calls back on the main thread from a scene object "__MD5Thread__"; needs a
    // running engine. The file form reads the file on the calling thread first.
    static void Md5Asyn(Bytes bytes, Callback onFinished);
    static void Md5FromFileAsyn(const std::string& path, Callback onFinished);

    // Values from 2^31 up come out negative; 0 for no bytes.
    static std::int32_t CRC32(const Bytes& bytes);
    static std::int32_t CRC32(const std::string& text, TextEncoding encoding);
    static std::int32_t CRC32(const std::string& text); // UTF-8
    static std::int32_t CRC32FromFile(const std::string& path);
    // The CRC's four bytes, least significant first, in Base64 (eight characters ending in "==").
    static std::string CRC32Base64(const Bytes& bytes);
    static std::string CRC32Base64(const std::string& text);
    static std::string CRC32Base64(const std::string& text, TextEncoding encoding);
    static std::string CRC32Base64FromFile(const std::string& path);

    // LZMA-alone: five property bytes (0x5D and a 4 MiB dictionary), the input length as 64 bits little endian,
    // then the stream. The output file is replaced whole or left untouched.
    static void CompressFileLZMA(const std::string& inPath, const std::string& outPath);
    static void DecompressFileLZMA(const std::string& inPath, const std::string& outPath);
    // The same on a pool thread; the callback gets the key on the main thread (from "__LZMAThread__"). A job
    // that fails logs an error and does not call back.
    static void CompressFileLZMAAsyn(const std::string& inPath, const std::string& outPath, const std::string& key,
                                     Callback onFinished);
    static void DecompressFileLZMAAsyn(const std::string& inPath, const std::string& outPath, const std::string& key,
                                       Callback onFinished);
    // True when the file starts with 5D 00 00 40; false for a file shorter than four bytes.
    static bool IsLZMACompressFile(const std::string& path);

    // Key and IV are the ASCII bytes of the texts: Triple DES takes a 16- or 24-byte key and an 8-byte IV, AES a
    // 16-, 24- or 32-byte key and a 16-byte IV. Other sizes raise std::invalid_argument before any work.
    static Bytes TripleDESEncrypt(const Bytes& bytes, const std::string& key, const std::string& iv);
    static Bytes TripleDESDecrypt(const Bytes& bytes, const std::string& key, const std::string& iv);
    static Bytes AESEncrypt(const Bytes& bytes, const std::string& key, const std::string& iv);
    static Bytes AESDecrypt(const Bytes& bytes, const std::string& key, const std::string& iv);

    // UTF-8 content, encrypted, as Base64 text; decrypting reverses it.
    static std::string EncryptC(const std::string& content, const std::string& key, const std::string& iv);
    static std::string DecryptC(const std::string& content, const std::string& key, const std::string& iv);
    static std::string EncryptT(const std::string& content, const std::string& key, const std::string& iv);
    static std::string DecryptT(const std::string& content, const std::string& key, const std::string& iv);
    // C: Triple DES, T: AES, N: the content unchanged, any other value: "".
    static std::string Encrypt(const std::string& content, const std::string& key, const std::string& iv,
                               EncryptType type);
    static std::string Decrypt(const std::string& content, const std::string& key, const std::string& iv,
                               EncryptType type);
    // The type by name ("C", "T", "N") or by number; another name raises std::invalid_argument.
    static std::string Encrypt(const std::string& content, const std::string& key, const std::string& iv,
                               const std::string& typeName);
    static std::string Decrypt(const std::string& content, const std::string& key, const std::string& iv,
                               const std::string& typeName);
    static EncryptType ParseEncryptType(const std::string& typeName);
};
