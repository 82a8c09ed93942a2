#pragma once
// Int arithmetic that wraps on overflow instead of being undefined, as script integers do.
#include <cstdint>

namespace engine::intmath {

constexpr int Add(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b)); }
constexpr int Sub(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)); }
constexpr int Mul(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b)); }
constexpr int Neg(int a) { return static_cast<int>(0u - static_cast<std::uint32_t>(a)); }

} // namespace engine::intmath
