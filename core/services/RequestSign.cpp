/*
 * Joins body and key, encodes the joined text in one go and hashes those bytes; HeaderValue puts
 * an empty-key test in front, which GetSignValue itself does not make.
 */
#include "core/services/RequestSign.h"

#include "engine/storage/Md5.h"

std::string RequestSign::GetSignValue(const std::string& body, const std::string& key, TextEncoding encoding) {
    return engine::Md5::Hex(core::text::Encode(body + key, encoding), false);
}

std::optional<std::string> RequestSign::HeaderValue(const std::string& body, const std::string& key,
                                                    TextEncoding encoding) {
    if (key.empty()) return std::nullopt;
    return GetSignValue(body, key, encoding);
}
