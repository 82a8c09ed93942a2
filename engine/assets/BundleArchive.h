#pragma once
// The bundle file: 8 bytes of magic, the index length (4 bytes, little-endian), the index (JSON, UTF-8),
// then the payloads. Index: {"name": bundle name, "scenes": [scene paths], "assets": [{"path": lower-case
// asset path, "kind", "offset" (from the first payload byte), "size", "meta" (optional import settings)}]}.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct BundleArchiveEntry {
    std::string path;
    std::string kind;
    uint64_t offset = 0;
    uint64_t size = 0;
    nlohmann::json meta; // null when the asset has no import settings
};

struct BundleArchiveIndex {
    std::string name;
    std::vector<std::string> scenes; // scene paths as authored (their case kept: scene names are case-sensitive)
    std::vector<BundleArchiveEntry> entries;
};

struct BundleArchivePayload {
    std::string path; // stored lower-cased
    std::string kind;
    std::string bytes;
    nlohmann::json meta;
};

class BundleArchive {
public:
    static constexpr std::string_view MAGIC = "GCBNDL01";
    static constexpr std::size_t HEADER_SIZE = 12;

    // Checks the header and the index against the buffer: a bad magic, a malformed index, an entry that
    // reaches past the end, a duplicate entry or a scene without its document fails with the reason in error.
    static bool Parse(std::string_view bytes, BundleArchiveIndex& index, std::size_t& payloadStart,
                      std::string* error = nullptr);

    // Payloads are written in the order given, so the same input gives the same bytes.
    static std::string Write(const std::string& name, const std::vector<std::string>& scenes,
                             const std::vector<BundleArchivePayload>& payloads);
};

} // namespace engine
