// Property lists (XML and binary): input never aborts the process, and what the writer says it wrote reads back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/storage/PropertyList.h"
#include "fuzz/FuzzCheck.h"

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
        // Binary keeps every value exactly (XML drops fractions of seconds); bytes compare NaN too.
        if (format == engine::PlistFormat::Binary)
            FUZZ_CHECK(engine::PropertyList::Serialize(*back, format) == written, "a binary list reads back otherwise");
    }
    return 0;
}
