/*
 * Converts between property list bytes, XML or binary, and PlistValue trees, with libplist doing
 * the actual parsing and writing. Reading goes from raw bytes through a size check and a
 * non-recursive shape check to the library's parser, and the resulting node tree is then copied
 * into values. Writing goes the other way: values become library nodes, the nodes become bytes,
 * and those bytes go to a file in one atomic write. The shape check has to come before the parser,
 * because the parser recurses. No state is kept between calls; failures travel back as an empty
 * result plus an optional error text.
 */
#include "engine/storage/PropertyList.h"

#include "engine/storage/AtomicFile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <plist/plist.h>

namespace engine {

namespace {

// Property-list dates count from 2001-01-01T00:00:00Z.
constexpr std::int64_t EPOCH_2001_UNIX_SECONDS = 978307200;
// Kept 64-bit so that seconds multiplied by it are computed in 64 bits even when the seconds
// started as int32_t.
constexpr std::int64_t MICROS = 1000000;
constexpr std::string_view BINARY_MAGIC = "bplist00";

// plist_free releases a node together with its children, so a Node may hold a root or a node not
// yet attached, but not a child that its parent still owns.
struct NodeDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// Returning false lets a check report and fail in one statement; a caller that passed no error
// string loses just the text.
bool SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// The library's parsers recurse per nesting level; refuse deep XML before it gets there.
bool XmlNestingWithin(std::string_view text, int limit) {
    // Counts open array and dict elements alone, since scalars do not nest. FromNode counts
    // scalars too, so a string inside 256 nested arrays passes here and is refused there at depth
    // 257.
    int depth = 0;
    for (std::size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
        std::string_view rest = text.substr(i + 1);
        bool closing = !rest.empty() && rest[0] == '/';
        if (closing) rest.remove_prefix(1);
        std::size_t nameLength = rest.starts_with("array") ? 5 : rest.starts_with("dict") ? 4 : 0;
        if (nameLength == 0 || rest.size() <= nameLength) continue;
        // The name must end here, otherwise a longer element name such as "arrays" would count as
        // an array.
        char after = rest[nameLength];
        if (after != '>' && after != '/' && after != ' ' && after != '\t' && after != '\r' && after != '\n') continue;
        if (closing) {
            --depth;
            continue;
        }
        // A self-closing element has no closing tag to undo the count. For "<array/>", rest is
        // "array/>", end is 6 and rest[5] is the slash, so depth stays as it was.
        std::size_t end = rest.find('>');
        if (end != std::string_view::npos && end > 0 && rest[end - 1] == '/') continue; // <array/>
        if (++depth > limit) return false;
    }
    return true;
}

// Binary lists nest by object references; walk them without recursion to measure the depth. The walk also
// refuses dictionary keys holding U+0000, on which the library's dictionary walk asserts. Answers the problem,
// or nothing when the bytes are fine or too malformed to nest (the parser refuses those itself).
std::optional<std::string> BinaryShapeProblem(std::string_view bytes, int limit) {
    // Too short for the 8-byte magic plus the 32-byte trailer that ends a binary list, so there is
    // nothing to measure.
    if (bytes.size() < BINARY_MAGIC.size() + 32) return std::nullopt;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* trailer = data + bytes.size() - 32;
    // Big endian: the bytes 01 02 give 258. Size must be at most 8, or the upper bytes are shifted
    // out.
    auto readUint = [](const unsigned char* p, unsigned size) {
        std::uint64_t v = 0;
        for (unsigned i = 0; i < size; ++i) v = v << 8 | p[i];
        return v;
    };
    unsigned offsetSize = trailer[6];
    unsigned refSize = trailer[7];
    std::uint64_t count = readUint(trailer + 8, 8);
    std::uint64_t top = readUint(trailer + 16, 8);
    std::uint64_t tableOffset = readUint(trailer + 24, 8);
    const std::uint64_t end = bytes.size() - 32;
    // Dividing instead of multiplying keeps a huge count from wrapping past the check. Once this
    // holds, each offset table entry lies before the trailer, and count is bounded by the input
    // size, which also bounds the vector allocated below.
    if (offsetSize == 0 || offsetSize > 8 || refSize == 0 || refSize > 8 || count == 0 || top >= count ||
        tableOffset >= end || count > (end - tableOffset) / offsetSize)
        return std::nullopt;
    // The index must be below count. The offset it returns is still unchecked, so callers compare
    // it with end before reading there.
    auto objectOffset = [&](std::uint64_t index) { return readUint(data + tableOffset + index * offsetSize, offsetSize); };
    // An object's marker length, which may follow as an integer object; false when it runs past the end.
    auto readLength = [&](std::uint64_t offset, std::uint64_t& length, std::uint64_t& position) {
        // The low four bits hold lengths up to 14; 15 means an integer object follows with the
        // real length. For DF 10 14, size is 1, length becomes 20 and position ends at offset + 3.
        // Needs offset below end; on success position is at most end, so end - position cannot
        // wrap.
        length = data[offset] & 0x0F;
        position = offset + 1;
        if (length != 0x0F) return true;
        if (position >= end || (data[position] >> 4) != 0x1) return false;
        unsigned size = 1u << (data[position] & 0x0F);
        if (size > 8 || position + 1 + size > end) return false;
        length = readUint(data + position + 1, size);
        position += 1 + size;
        return true;
    };
    // ASCII keys (marker 0x5) hold bytes, UTF-16 keys (0x6) big-endian pairs.
    auto keyHoldsNul = [&](std::uint64_t object) {
        std::uint64_t offset = objectOffset(object), length = 0, position = 0;
        if (offset >= end) return false;
        unsigned kind = data[offset] >> 4;
        if ((kind != 0x5 && kind != 0x6) || !readLength(offset, length, position)) return false;
        // For UTF-16 both bytes of a pair must be zero: the letter A is 00 41 and is fine. With
        // width 1 the two tests below look at the same byte.
        const std::uint64_t width = kind == 0x6 ? 2 : 1;
        if (length > (end - position) / width) return false;
        for (std::uint64_t i = 0; i < length; ++i)
            if (data[position + i * width] == 0 && data[position + i * width + width - 1] == 0) return true;
        return false;
    };

    struct Pending {
        std::uint64_t object;
        int depth;
    };
    // The top object has depth 1, the same numbering FromNode and ToNode use.
    std::vector<Pending> stack{{top, 1}};
    std::vector<int> deepest(static_cast<std::size_t>(count), 0); // skip objects already reached as deep
    while (!stack.empty()) {
        Pending item = stack.back();
        stack.pop_back();
        if (item.depth > limit) return "property list nested deeper than " + std::to_string(limit);
        // A shared object is walked again only when reached deeper than before, since its children
        // then sit deeper too. That also ends reference cycles: an array containing itself comes
        // back one level deeper each time until it passes the limit and is refused.
        if (deepest[item.object] >= item.depth) continue;
        // Must be read before the next line overwrites the entry. It saves checking a dictionary's
        // keys again when the dictionary is revisited at a greater depth.
        const bool seen = deepest[item.object] > 0;
        deepest[item.object] = item.depth;
        std::uint64_t offset = objectOffset(item.object);
        if (offset >= end) continue;
        unsigned kind = data[offset] >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD) continue; // array, set, dictionary
        std::uint64_t length = 0, position = 0;
        if (!readLength(offset, length, position)) continue;
        std::uint64_t refs = kind == 0xD ? length * 2 : length;
        // Doubling can wrap, as a length of 2^63 gives refs of 0, so length is tested by itself
        // before refs is trusted.
        if (length > end || refs > (end - position) / refSize) continue;
        for (std::uint64_t r = 0; r < refs; ++r) {
            std::uint64_t child = readUint(data + position + r * refSize, refSize);
            if (child >= count) continue;
            // Keys are checked for NUL but not pushed, so they add nothing to the measured depth.
            if (kind == 0xD && r < length) { // a dictionary's keys come before its values
                if (!seen && keyHoldsNul(child)) return std::string("property list key holding a NUL character");
                continue;
            }
            stack.push_back({child, item.depth + 1});
        }
    }
    return std::nullopt;
}

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or code points past U+10FFFF.
bool IsUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Number of continuation bytes the lead byte announces, or -1 for a byte that cannot start
        // a character: 80 to BF, the overlong leads C0 and C1, and F5 upward.
        int extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? (c < 0xF0 ? 2 : -1) : c >= 0xC2 ? 1 : -1;
        // The second test catches a sequence cut off by the end of the text, before the loop below
        // reads past it.
        if (extra < 0 || n - i <= static_cast<std::size_t>(extra)) return false;
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. E2 82
        // AC starts as 2, then becomes 0x82 and finally 0x20AC.
        char32_t cp = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = cp << 6 | (p[i + k] & 0x3F);
        }
        const char32_t min = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        // The minimum catches overlong forms the lead byte does not reveal: E0 80 AF decodes to
        // 0x2F, far below 0x800.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// The library keeps a date as seconds (since 2001) in a double but answers it only cut toward zero, as whole
// seconds and the size of the fraction, which loses a microsecond about every other time and the sign of a
// fraction before 2001. The double itself is what a binary list of the date alone holds: marker 0x33 and eight
// bytes, big endian, right after the magic. Rounded to the microsecond, every written date reads back exactly.
std::int64_t ReadDate(plist_t node) {
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    // Takes over the library's buffer at once, so it is released on each return path.
    std::unique_ptr<char, void (*)(char*)> owner(bytes, [](char* p) { plist_to_bin_free(p); });
    const std::size_t at = BINARY_MAGIC.size();
    if (bytes && length >= at + 9 && static_cast<unsigned char>(bytes[at]) == 0x33) {
        std::uint64_t bits = 0;
        for (std::size_t i = 1; i <= 8; ++i) bits = bits << 8 | static_cast<unsigned char>(bytes[at + i]);
        double seconds = 0;
        std::memcpy(&seconds, &bits, sizeof seconds);
        // The bound keeps the product at 9e18 or less, within 64 bits, with room left for the
        // epoch shift the caller adds. Rounding keeps the sign: -0.25 seconds gives -250000.
        if (std::isfinite(seconds) && std::fabs(seconds) < 9e12) return std::llround(seconds * MICROS);
    }
    // Fallback when the serialized form is not recognized or the value is out of bounds; it has
    // the precision loss described above.
    int32_t seconds = 0, fraction = 0;
    plist_get_date_val(node, &seconds, &fraction);
    return std::int64_t{seconds} * MICROS + fraction;
}

// Copies a node and its children into a value, depth first. The node is borrowed, so the caller
// keeps ownership. One child that fails makes the whole conversion fail, with the error already
// set at the level that found it.
std::optional<PlistValue> FromNode(plist_t node, int depth, std::string* error) {
    if (depth > PropertyList::MAX_DEPTH) {
        SetError(error, "property list nested deeper than " + std::to_string(PropertyList::MAX_DEPTH));
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return PlistValue::Boolean(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        // The library hands out unsigned 64-bit numbers; the cast keeps the bits, so 2^64 - 1
        // reads as -1. ToNode casts the opposite way.
        plist_get_uint_val(node, &value);
        return PlistValue::Integer(static_cast<std::int64_t>(value));
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return PlistValue::Integer(static_cast<std::int64_t>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return PlistValue::Real(value);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t length = 0;
        // The pointer refers to memory inside the node, so the text is copied before the tree is
        // freed.
        const char* text = plist_get_string_ptr(node, &length);
        return PlistValue::String(text ? std::string(text, static_cast<std::size_t>(length)) : std::string());
    }
    case PLIST_DATE: return PlistValue::Date({ReadDate(node) + EPOCH_2001_UNIX_SECONDS * MICROS});
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return PlistValue::Data(bytes ? std::string(bytes, static_cast<std::size_t>(length)) : std::string());
    }
    case PLIST_ARRAY: {
        PlistArray items;
        uint32_t size = plist_array_get_size(node);
        items.reserve(size);
        for (uint32_t i = 0; i < size; ++i) {
            auto item = FromNode(plist_array_get_item(node, i), depth + 1, error);
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
        }
        return PlistValue::Array(std::move(items));
    }
    case PLIST_DICT: {
        PlistDictionary entries;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key, &value);
            // A missing value marks the end of the dictionary.
            if (!value) {
                std::free(key);
                break;
            }
            std::string name = key ? key : "";
            // The key is the caller's to free. Doing it before the recursion leaves just the
            // iterator to release if the child fails.
            std::free(key);
            auto item = FromNode(value, depth + 1, error);
            if (!item) {
                std::free(iter);
                return std::nullopt;
            }
            entries.Set(std::move(name), std::move(*item));
        }
        std::free(iter);
        return PlistValue::Dictionary(std::move(entries));
    }
    // Other node types become a default-constructed value instead of failing the whole list.
    default:
        return PlistValue();
    }
}

// Builds a detached node tree owned by the result; null means failure with the error set. When a
// child fails, the container built so far is freed by its Node as the function returns.
Node ToNode(const PlistValue& value, int depth, std::string* error) {
    if (depth > PropertyList::MAX_DEPTH) {
        SetError(error, "property list nested deeper than " + std::to_string(PropertyList::MAX_DEPTH));
        return nullptr;
    }
    // The library writes what it is given, but reads back only UTF-8 without NUL.
    auto text = [&](const std::string& s, const char* what) -> bool {
        if (s.find('\0') != std::string::npos)
            return SetError(error, std::string(what) + " holding a NUL byte cannot be written");
        if (!IsUtf8(s)) return SetError(error, std::string(what) + " that is not UTF-8 cannot be written");
        return true;
    };
    switch (value.Type()) {
    case PlistType::Null:
        SetError(error, "a null value has no property list form");
        return nullptr;
    case PlistType::Boolean: return Node(plist_new_bool(value.AsBoolean() ? 1 : 0));
    case PlistType::Integer: return Node(plist_new_uint(static_cast<uint64_t>(value.AsInteger())));
    case PlistType::Real: return Node(plist_new_real(value.AsReal()));
    case PlistType::String: {
        std::string s = value.AsString();
        if (!text(s, "a string")) return nullptr;
        // The library takes a C string here, which would end at the first NUL; the check above
        // rules that out.
        return Node(plist_new_string(s.c_str()));
    }
    case PlistType::Date: {
        std::int64_t micros = value.AsDate()->unixMicroseconds - EPOCH_2001_UNIX_SECONDS * MICROS;
        std::int64_t seconds = micros / MICROS;
        std::int64_t rest = micros % MICROS;
        // Division truncates toward zero, but the fraction must be non-negative. For -250000
        // microseconds, seconds 0 and rest -250000 become -1 and 750000, which is the same
        // instant.
        if (rest < 0) {
            rest += MICROS;
            --seconds;
        }
        // The library takes whole seconds as 32-bit, about 68 years either side of 2001. Checked
        // after the borrow above, which can lower seconds by one.
        if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max()) {
            SetError(error, "date out of the property list range");
            return nullptr;
        }
        return Node(plist_new_date(static_cast<int32_t>(seconds), static_cast<int32_t>(rest)));
    }
    case PlistType::Data: {
        const std::string& bytes = value.AsData()->bytes;
        // Data goes in with an explicit length, so NUL bytes need no check here.
        return Node(plist_new_data(bytes.data(), bytes.size()));
    }
    case PlistType::Array: {
        Node array(plist_new_array());
        for (const PlistValue& item : *value.AsArray()) {
            Node child = ToNode(item, depth + 1, error);
            if (!child) return nullptr;
            // The array takes ownership of the child, hence release; keeping it in the Node as
            // well would free it twice.
            plist_array_append_item(static_cast<plist_t>(array.get()), child.release());
        }
        return array;
    }
    case PlistType::Dictionary: {
        Node dict(plist_new_dict());
        const PlistDictionary& entries = *value.AsDictionary();
        for (std::size_t i = 0; i < entries.Size(); ++i) {
            // Checked before the value is converted, so a bad key fails without building its
            // subtree.
            if (!text(entries.KeyAt(i), "a key")) return nullptr;
            Node child = ToNode(entries.ValueAt(i), depth + 1, error);
            if (!child) return nullptr;
            plist_dict_set_item(static_cast<plist_t>(dict.get()), entries.KeyAt(i).c_str(), child.release());
        }
        return dict;
    }
    }
    return nullptr;
}

} // namespace

std::optional<PlistValue> PropertyList::Parse(std::string_view bytes, std::string* error) {
    if (bytes.empty()) {
        SetError(error, "empty property list");
        return std::nullopt;
    }
    // Besides bounding the work, this keeps the size within 32 bits for the casts below: the limit
    // is 2^28 bytes.
    if (bytes.size() > MAX_INPUT_SIZE) {
        SetError(error, "property list of " + std::to_string(bytes.size()) + " bytes exceeds the limit");
        return std::nullopt;
    }
    const bool binary = bytes.starts_with(BINARY_MAGIC);
    if (binary) {
        if (std::optional<std::string> problem = BinaryShapeProblem(bytes, MAX_DEPTH)) {
            SetError(error, std::move(*problem));
            return std::nullopt;
        }
    } else if (!XmlNestingWithin(bytes, MAX_DEPTH)) {
        SetError(error, "property list nested deeper than " + std::to_string(MAX_DEPTH));
        return std::nullopt;
    }
    plist_t root = nullptr;
    if (binary)
        plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    else
        plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) {
        SetError(error, binary ? "malformed binary property list" : "malformed XML property list");
        return std::nullopt;
    }
    // Owns the tree from here on, so it is freed whether the conversion succeeds or fails; the
    // returned value holds copies.
    Node owner(root);
    return FromNode(root, 1, error);
}

// Read failures are reported here with the path; parse errors come from Parse and do not name the
// file.
std::optional<PlistValue> PropertyList::ParseFile(const std::filesystem::path& path, std::string* error) {
    std::optional<std::string> bytes = AtomicFile::Read(path);
    if (!bytes) {
        SetError(error, "cannot read " + path.string());
        return std::nullopt;
    }
    return Parse(*bytes, error);
}

std::optional<std::string> PropertyList::Serialize(const PlistValue& value, PlistFormat format, std::string* error) {
    Node root = ToNode(value, 1, error);
    if (!root) return std::nullopt;
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == PlistFormat::Xml)
        plist_to_xml(static_cast<plist_t>(root.get()), &bytes, &length);
    else
        plist_to_bin(static_cast<plist_t>(root.get()), &bytes, &length);
    // The buffer stays null when the library fails, and the length then means nothing.
    if (!bytes) {
        SetError(error, "property list could not be written");
        return std::nullopt;
    }
    // Copied by length because binary output contains NUL bytes, and copied before the buffer goes
    // back to the library through the free function matching its format.
    std::string out(bytes, length);
    if (format == PlistFormat::Xml)
        plist_to_xml_free(bytes);
    else
        plist_to_bin_free(bytes);
    return out;
}

// The value is serialized completely in memory first, so one that cannot be written leaves an
// existing file untouched.
bool PropertyList::WriteFile(const std::filesystem::path& path, const PlistValue& value, PlistFormat format,
                             std::string* error) {
    std::optional<std::string> bytes = Serialize(value, format, error);
    if (!bytes) return false;
    return AtomicFile::Write(path, *bytes, error);
}

} // namespace engine
