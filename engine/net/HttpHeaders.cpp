/*
 * Keeps header fields in a vector in the order they were added, repeats included. Add, Set and
 * AppendToLast check their text with IsValidName and IsValidValue before they change the list, and
 * Set, Remove and the lookups match names through NameEquals. Lookups are linear scans.
 */
#include "engine/net/HttpHeaders.h"

#include <algorithm>
#include <cctype>

namespace engine {

bool HttpHeaders::IsValidName(const std::string& name) {
    if (name.empty()) return false;
    // RFC 9110 token characters.
    static const std::string extra = "!#$%&'*+-.^_`|~";
    return std::all_of(name.begin(), name.end(), [](char c) {
        // isalnum is undefined for negative values, hence the unsigned char.
        unsigned char u = static_cast<unsigned char>(c);
        return std::isalnum(u) || extra.find(c) != std::string::npos;
    });
}

bool HttpHeaders::IsValidValue(const std::string& value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        // Tab is the one control character allowed; bytes from 0x80 up pass.
        return u == '\r' || u == '\n' || u == 0 || (u < 0x20 && u != '\t') || u == 0x7f;
    });
}

bool HttpHeaders::NameEquals(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool HttpHeaders::Add(const std::string& name, const std::string& value) {
    if (!IsValidName(name) || !IsValidValue(value)) return false;
    m_entries.emplace_back(name, value);
    return true;
}

bool HttpHeaders::Set(const std::string& name, const std::string& value) {
    // Checked before Remove, so a refused call keeps the old fields. The new field goes to the
    // end: setting A in A, B, A leaves B, A.
    if (!IsValidName(name) || !IsValidValue(value)) return false;
    Remove(name);
    m_entries.emplace_back(name, value);
    return true;
}

void HttpHeaders::Remove(const std::string& name) {
    std::erase_if(m_entries, [&](const Entry& e) { return NameEquals(e.first, name); });
}

bool HttpHeaders::AppendToLast(const std::string& more) {
    if (m_entries.empty() || !IsValidValue(more)) return false;
    m_entries.back().second += more;
    return true;
}

bool HttpHeaders::Has(const std::string& name) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return NameEquals(e.first, name); });
}

std::string HttpHeaders::Get(const std::string& name) const {
    for (const auto& e : m_entries)
        if (NameEquals(e.first, name)) return e.second;
    return {};
}

std::string HttpHeaders::GetJoined(const std::string& name) const {
    std::string joined;
    // A flag rather than joined.empty(), so an empty first value still counts: "" and "b" give ",
    // b".
    bool first = true;
    for (const auto& e : m_entries) {
        if (!NameEquals(e.first, name)) continue;
        if (!first) joined += ", ";
        joined += e.second;
        first = false;
    }
    return joined;
}

} // namespace engine
