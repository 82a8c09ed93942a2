// JSON records read by the field serialiser (the form package and catalogue records take): any text reads or
// is refused with a reason, a read record keeps its defaults where keys are missing or mistyped, and its
// written form reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/serial/FieldSerializer.h"
#include "fuzz/FuzzCheck.h"

namespace {

struct FileRecord {
    std::string name;
    std::string hash;
    std::int64_t size = 0;
    bool isCompress = false;
    template <class V> void VisitFields(V& v) { v("name", name); v("hash", hash); v("size", size); v("isCompress", isCompress); }
};

struct PackageRecord {
    std::string id = "none";
    int version = 1;
    float weight = 0.5f;
    double stamp = 0;
    std::uint8_t priority = 3;
    std::vector<std::string> tags;
    std::map<std::string, int> counts;
    std::optional<std::string> note;
    std::vector<FileRecord> files;
    template <class V> void VisitFields(V& v) {
        v("id", id); v("version", version); v("weight", weight); v("stamp", stamp); v("priority", priority);
        v("tags", tags); v("counts", counts); v("note", note); v("files", files);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    PackageRecord record;
    std::string error;
    if (!engine::serial::FromText(text, record, &error)) {
        FUZZ_CHECK(!error.empty(), "a refused record gives no reason");
        return 0;
    }
    const std::string written = engine::serial::ToText(record);
    PackageRecord back;
    FUZZ_CHECK(engine::serial::FromText(written, back, &error), "a written record does not read back");
    FUZZ_CHECK(engine::serial::ToText(back) == written, "a written record reads back otherwise");
    return 0;
}
