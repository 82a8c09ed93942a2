#pragma once
// Symmetric block ciphers in CBC mode with PKCS#7 padding. Keys and IVs are raw bytes supplied by the caller;
// nothing is stored here.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Cipher {
public:
    // Triple DES (DES-EDE3): a 24-byte key K1K2K3, or a 16-byte key K1K2 meaning K1K2K1; an 8-byte IV.
    static std::optional<std::string> TripleDesEncrypt(std::string_view plain, std::string_view key,
                                                       std::string_view iv, std::string* error = nullptr);
    static std::optional<std::string> TripleDesDecrypt(std::string_view cipher, std::string_view key,
                                                       std::string_view iv, std::string* error = nullptr);
    // AES-128, -192 or -256 chosen by the key length (16, 24 or 32 bytes); a 16-byte IV.
    static std::optional<std::string> AesEncrypt(std::string_view plain, std::string_view key, std::string_view iv,
                                                 std::string* error = nullptr);
    static std::optional<std::string> AesDecrypt(std::string_view cipher, std::string_view key, std::string_view iv,
                                                 std::string* error = nullptr);
};

} // namespace engine
