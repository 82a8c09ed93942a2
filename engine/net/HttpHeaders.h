#pragma once
// An ordered list of HTTP header fields whose names compare without regard to letter case.
#include <string>
#include <utility>
#include <vector>

namespace engine {

class HttpHeaders {
public:
    using Entry = std::pair<std::string, std::string>;

    // Appends a field; a name or value that would break the message (control characters, colons in names) is
    // refused with false, so outside input can never inject extra header lines.
    bool Add(const std::string& name, const std::string& value);
    // Replaces every field of that name by one.
    bool Set(const std::string& name, const std::string& value);
    void Remove(const std::string& name);
    // Extends the value of the last field (folded header lines); false when there is none or the text is invalid.
    bool AppendToLast(const std::string& more);
    void Clear() { m_entries.clear(); }

    bool Has(const std::string& name) const;
    // The first value of the name, or the empty text.
    std::string Get(const std::string& name) const;
    // Every value of the name joined with ", ", as a repeated field means (RFC 9110, 5.3).
    std::string GetJoined(const std::string& name) const;

    const std::vector<Entry>& Entries() const { return m_entries; }
    bool Empty() const { return m_entries.empty(); }
    std::size_t Size() const { return m_entries.size(); }

    static bool IsValidName(const std::string& name);
    static bool IsValidValue(const std::string& value);
    static bool NameEquals(const std::string& a, const std::string& b);

private:
    std::vector<Entry> m_entries;
};

} // namespace engine
