#pragma once
// The "sign" header of the tracking posts: 32 lower-case hexadecimal digits of the MD5 digest of the body text
// immediately followed by the key, both turned into bytes by one text encoding. A post without a key carries
// no header.
#include <optional>
#include <string>

#include "core/services/CryptUtilsTextEncoding.h"

class RequestSign {
public:
    static constexpr const char* HEADER_NAME = "sign";

    static std::string GetSignValue(const std::string& body, const std::string& key, TextEncoding encoding);
    // The header's value, or none for an empty key.
    static std::optional<std::string> HeaderValue(const std::string& body, const std::string& key,
                                                  TextEncoding encoding);
};
