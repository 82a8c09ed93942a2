// Property lists (XML and binary): input never aborts the process, and what the writer says it wrote reads back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/storage/PropertyList.h"
#include "fuzz/FuzzCheck.h"

namespace {

// The same value, with NaN equal to NaN. The library's binary writer is not canonical (the same list can be
// laid out in other bytes), so a list is compared by what it holds, not by its bytes.
bool Same(const engine::PlistValue& a, const engine::PlistValue& b) {
    if (a.Type() != b.Type()) return false;
    switch (a.Type()) {
    case engine::PlistType::Real: {
        double x = a.AsReal(), y = b.AsReal();
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    case engine::PlistType::Array: {
        const auto &l = *a.AsArray(), &r = *b.AsArray();
        if (l.size() != r.size()) return false;
        for (std::size_t i = 0; i < l.size(); ++i)
            if (!Same(l[i], r[i])) return false;
        return true;
    }
    case engine::PlistType::Dictionary: {
        const auto &l = *a.AsDictionary(), &r = *b.AsDictionary();
        if (l.Size() != r.Size()) return false;
        for (std::size_t i = 0; i < l.Size(); ++i)
            if (l.KeyAt(i) != r.KeyAt(i) || !Same(l.ValueAt(i), r.ValueAt(i))) return false;
        return true;
    }
    default: return a == b;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<engine::PlistValue> value = engine::PropertyList::Parse(bytes, &error);
    if (!value) {
        FUZZ_CHECK(!error.empty(), "a refused property list gives no reason");
        return 0;
    }
    for (engine::PlistFormat format : {engine::PlistFormat::Xml, engine::PlistFormat::Binary}) {
        std::optional<std::string> written = engine::PropertyList::Serialize(*value, format, &error);
        if (!written) continue;
        std::optional<engine::PlistValue> back = engine::PropertyList::Parse(*written, &error);
        FUZZ_CHECK(back.has_value(), "a written property list does not read back");
        // Binary keeps every value exactly (XML drops fractions of seconds).
        if (format == engine::PlistFormat::Binary) FUZZ_CHECK(Same(*back, *value), "a binary list reads back otherwise");
    }
    return 0;
}
