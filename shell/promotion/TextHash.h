#pragma once
// The 32-bit text hash that names cached promotion files: two djb2 lanes over the UTF-16 code units taken
// in pairs, combined as h1 + h2 * 0x5D588B65, all with wrapping arithmetic.
#include <cstdint>
#include <string_view>

namespace MoreGame {

std::int32_t TextHash(std::string_view utf8);

} // namespace MoreGame
