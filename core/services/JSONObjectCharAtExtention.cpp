/*
 * Converts the UTF-8 text to UTF-16, picks one unit by its position and encodes that unit alone
 * back to UTF-8.
 */
#include "core/services/JSONObjectCharAtExtention.h"

#include "core/services/CryptUtilsTextEncoding.h"

std::string CharAtExtention::CharAt(const std::string& text, int index) {
    if (index < 0) return "";
    std::u16string units = core::text::Utf8ToUtf16(text);
    if (static_cast<std::size_t>(index) >= units.size()) return "";
    return core::text::Utf16ToUtf8(std::u16string(1, units[static_cast<std::size_t>(index)]));
}
