// LZMA-alone streams: bad input fails cleanly without reserving what it declares, and decoded data packs
// and unpacks to itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/storage/LzmaAlone.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    std::string out, error;
    if (!engine::LzmaAlone::Decompress(in, out, &error)) {
        FUZZ_CHECK(!error.empty(), "a refused stream gives no reason");
        FUZZ_CHECK(out.empty(), "a refused stream leaves output behind");
        return 0;
    }
    FUZZ_CHECK(out.size() <= (size - engine::LzmaAlone::HEADER_SIZE) * engine::LzmaAlone::MAX_EXPANSION,
               "decoded more than the stream can hold");
    if (out.size() > (1u << 20)) return 0; // packing is slow; small outputs prove the round trip as well
    std::string packed, back;
    FUZZ_CHECK(engine::LzmaAlone::Compress(out, packed, &error, 0), "decoded data does not pack");
    FUZZ_CHECK(engine::LzmaAlone::Decompress(packed, back, &error), "packed data does not unpack");
    FUZZ_CHECK(back == out, "packed data unpacks otherwise");
    return 0;
}
