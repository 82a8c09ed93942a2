#pragma once
// The texts scripts get from tostring on the math value types: "(1.00, 2.00)", "RGBA(1.000, 0.000, 0.000, 1.000)".
#include <string>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine::mathtext {

// printf-style formatting into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Two decimals per component.
std::string Of(const Vector2& v);
std::string Of(const Vector3& v);

} // namespace engine::mathtext
