/*
 * Lookups over a recorded request: header names are compared without regard to case, parameter
 * names exactly, and an absent value reads as empty text.
 */
#include "tools/testserver/lib/RecordedRequest.h"

#include <algorithm>
#include <cctype>

namespace testserver {
namespace {
bool SameName(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

// The first match wins; HasHeader tells an empty header from an absent one.
std::string RecordedRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (SameName(key, name)) return value;
    return {};
}

bool RecordedRequest::HasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& entry) { return SameName(entry.first, name); });
}

std::string RecordedRequest::Param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

} // namespace testserver
