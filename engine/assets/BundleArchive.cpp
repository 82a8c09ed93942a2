/*
 * Packs named payloads into one bundle file and reads such a file's index back. Write lays out
 * magic, index length, JSON index and payload bytes in one pass over the payloads for the offsets
 * and a second for the bytes, so both passes must keep the same order. Parse treats the buffer as
 * unproven: it checks the header first, then each index entry against the room left after the
 * index, and last the scene list against the entries. It copies no payload; a caller reaches one
 * by adding the entry's offset to payloadStart.
 */
#include "engine/assets/BundleArchive.h"

#include <set>
#include <utility>

#include "engine/assets/AssetPath.h"

namespace engine {
namespace {

// Returns false so that a check can store its reason and leave in one statement; a null error just
// drops the reason.
bool Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

// The caller must ensure four bytes from at on. Each goes through uint8_t first, since a signed
// char of 0x80 or more would smear ones over the higher bits. Bytes 2C 01 00 00 give 300.
uint32_t ReadLittleEndian32(std::string_view b, std::size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

void AppendLittleEndian32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

} // namespace

bool BundleArchive::Parse(std::string_view bytes, BundleArchiveIndex& index, std::size_t& payloadStart,
                          std::string* error) {
    // Comes first: the magic and length reads, and the subtractions of HEADER_SIZE below, rely on
    // at least 12 bytes.
    if (bytes.size() < HEADER_SIZE) return Fail(error, "file too short for a bundle header");
    if (bytes.substr(0, MAGIC.size()) != MAGIC) return Fail(error, "not a bundle file (bad magic)");
    uint32_t indexSize = ReadLittleEndian32(bytes, MAGIC.size());
    if (indexSize > bytes.size() - HEADER_SIZE) return Fail(error, "index reaches past the end of the file");

    // The false turns exceptions off, so bad JSON comes back as a discarded value.
    nlohmann::json root = nlohmann::json::parse(bytes.substr(HEADER_SIZE, indexSize), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return Fail(error, "index is not a JSON object");

    // Filled aside and moved out only at the end, so a failed parse leaves index and payloadStart
    // untouched.
    BundleArchiveIndex parsed;
    auto name = root.find("name");
    if (name == root.end() || !name->is_string() || name->get<std::string>().empty())
        return Fail(error, "index has no bundle name");
    parsed.name = name->get<std::string>();

    const uint64_t payloadSize = bytes.size() - HEADER_SIZE - indexSize;
    auto assets = root.find("assets");
    if (assets == root.end() || !assets->is_array()) return Fail(error, "index has no asset list");
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& a : *assets) {
        if (!a.is_object()) return Fail(error, "index entry is not an object");
        auto path = a.find("path");
        auto kind = a.find("kind");
        auto offset = a.find("offset");
        auto size = a.find("size");
        // The unsigned test refuses negative and fractional numbers, which the conversion to
        // uint64_t below would otherwise change silently.
        if (path == a.end() || !path->is_string() || kind == a.end() || !kind->is_string() || offset == a.end() ||
            !offset->is_number_unsigned() || size == a.end() || !size->is_number_unsigned())
            return Fail(error, "index entry lacks path, kind, offset or size");
        BundleArchiveEntry e;
        e.path = path->get<std::string>();
        e.kind = kind->get<std::string>();
        e.offset = offset->get<uint64_t>();
        e.size = size->get<uint64_t>();
        if (e.path.empty() || e.kind.empty()) return Fail(error, "index entry with an empty path or kind");
        if (e.path != AssetPath::ToLower(e.path)) return Fail(error, "index path not in lower case: " + e.path);
        // Testing offset first keeps the subtraction from wrapping, and no sum can overflow. With
        // 100 payload bytes, offset 90 takes size 10 but not 11.
        if (e.offset > payloadSize || e.size > payloadSize - e.offset)
            return Fail(error, "entry " + e.path + " reaches past the end of the file");
        // The key is path plus kind, so one path may appear again under another kind.
        if (!seen.emplace(e.path, e.kind).second) return Fail(error, "duplicate entry " + e.path + " (" + e.kind + ")");
        auto meta = a.find("meta");
        if (meta != a.end() && !meta->is_null()) {
            if (!meta->is_object()) return Fail(error, "entry " + e.path + " has malformed import settings");
            e.meta = *meta;
        }
        parsed.entries.push_back(std::move(e));
    }

    auto scenes = root.find("scenes");
    if (scenes != root.end() && !scenes->is_null()) {
        if (!scenes->is_array()) return Fail(error, "scene list is not an array");
        for (const auto& s : *scenes) {
            if (!s.is_string() || s.get<std::string>().empty()) return Fail(error, "scene path is not a text");
            std::string scenePath = s.get<std::string>();
            // Needs the full set of entries, hence after the asset loop. Only the lookup is
            // lower-cased; the authored spelling is what gets stored.
            if (!seen.count({AssetPath::ToLower(scenePath), "Scene"}))
                return Fail(error, "scene " + scenePath + " has no document in the bundle");
            parsed.scenes.push_back(std::move(scenePath));
        }
    }

    index = std::move(parsed);
    payloadStart = HEADER_SIZE + indexSize;
    return true;
}

std::string BundleArchive::Write(const std::string& name, const std::vector<std::string>& scenes,
                                 const std::vector<BundleArchivePayload>& payloads) {
    nlohmann::ordered_json root;
    root["name"] = name;
    root["scenes"] = scenes;
    root["assets"] = nlohmann::ordered_json::array();
    // Counts from the first payload byte, not the file start: payloads of 5 and 7 bytes get
    // offsets 0 and 5.
    uint64_t offset = 0;
    for (const auto& p : payloads) {
        nlohmann::ordered_json e;
        e["path"] = AssetPath::ToLower(p.path);
        e["kind"] = p.kind;
        e["offset"] = offset;
        e["size"] = static_cast<uint64_t>(p.bytes.size());
        // The two JSON types differ in how they store keys, so the settings cross over as text.
        // Anything but an object is left out, which Parse reads back as null.
        if (p.meta.is_object()) e["meta"] = nlohmann::ordered_json::parse(p.meta.dump());
        root["assets"].push_back(std::move(e));
        offset += p.bytes.size();
    }
    // Made before the header is written, because the header carries its length.
    std::string indexText = root.dump();
    std::string out;
    out.reserve(HEADER_SIZE + indexText.size() + offset);
    out.append(MAGIC);
    AppendLittleEndian32(out, static_cast<uint32_t>(indexText.size()));
    out.append(indexText);
    for (const auto& p : payloads) out.append(p.bytes);
    return out;
}

} // namespace engine
