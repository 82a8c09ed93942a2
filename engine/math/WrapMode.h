#pragma once
// How a curve or animation carries on past its first or last key; the numbers are the scripts' constants.
namespace engine {

enum class WrapMode {
    Default = 0,
    Once = 1,
    Clamp = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8,
};

} // namespace engine
