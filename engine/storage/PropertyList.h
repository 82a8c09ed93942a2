#pragma once
// Reading and writing property lists (XML or binary) as PlistValue trees.
#include "engine/storage/PlistValue.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class PlistFormat { Xml, Binary };

class PropertyList {
public:
    // Nesting deeper than this is refused on reading and writing rather than risking the stack.
    static constexpr int MAX_DEPTH = 256;
    static constexpr std::size_t MAX_INPUT_SIZE = std::size_t{256} << 20;

    // Binary when the bytes start with "bplist00", XML otherwise. Integers are signed 64-bit (a UID reads as
    // an integer); malformed input gives nullopt and an error text.
    static std::optional<PlistValue> Parse(std::string_view bytes, std::string* error = nullptr);
    static std::optional<PlistValue> ParseFile(const std::filesystem::path& path, std::string* error = nullptr);

    // Null values, strings or keys holding a NUL byte, and dates beyond the format's range cannot be written.
    static std::optional<std::string> Serialize(const PlistValue& value, PlistFormat format,
                                                std::string* error = nullptr);
    // Replaces the file atomically.
    static bool WriteFile(const std::filesystem::path& path, const PlistValue& value, PlistFormat format,
                          std::string* error = nullptr);
};

} // namespace engine
