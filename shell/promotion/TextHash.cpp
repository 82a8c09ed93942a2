/*
 * Hashes a text by its UTF-16 units, alternating between two lanes and stopping at the first zero
 * unit.
 */
#include "shell/promotion/TextHash.h"

#include <string>

#include "core/services/CryptUtilsTextEncoding.h"

namespace MoreGame {

std::int32_t TextHash(std::string_view utf8) {
    std::u16string units = core::text::Utf8ToUtf16(utf8);
    std::uint32_t h1 = 5381, h2 = 5381;
    for (std::size_t i = 0; i < units.size(); i += 2) {
        if (units[i] == 0) break;
        h1 = (h1 * 33u) ^ units[i];
        // An odd length ends here: "a" gives h1 = 177573 ^ 97 = 177604 and leaves h2 at 5381.
        if (i + 1 >= units.size() || units[i + 1] == 0) break;
        h2 = (h2 * 33u) ^ units[i + 1];
    }
    return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

} // namespace MoreGame
