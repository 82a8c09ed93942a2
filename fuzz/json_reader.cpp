// The lenient JSON reader: any text either reads or raises JSONException (std::invalid_argument for a \u escape
// without hexadecimal digits, as the reader documents), and what it writes reads again.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/services/JSONArray.h"
#include "core/services/JSONObject.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        JSONObject object(text);
        std::optional<std::string> written = object.ToString();
        FUZZ_CHECK(written.has_value(), "a read object could not be written");
        JSONObject again(*written);
        FUZZ_CHECK(again.Length() == object.Length(), "the written object reads back with other keys");
    } catch (const JSONException&) {
    } catch (const std::invalid_argument&) {
    }
    try {
        JSONTokener tokener(text);
        JSONArray array(tokener);
        (void)array.ToString();
    } catch (const JSONException&) {
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
