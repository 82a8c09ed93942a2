/*
 * Turns a download result into its name by using the value as an index, so NAMES must keep the
 * order of the enum.
 */
#include "packages/download/ErrorCodeEnum.h"

#include <array>
#include <string>

const char* ErrorCodeEnumName(ErrorCodeEnum code) {
    static constexpr std::array<const char*, 10> NAMES = {"None",  "Cancel",   "NoResponse", "DownloadError",
                                                          "TimeOut", "Abort", "NotFound",   "Forbidden",
                                                          "SpaceNotEnough", "UnmatchedLength"};
    auto value = static_cast<std::int32_t>(code);
    if (value >= 0 && value < static_cast<std::int32_t>(NAMES.size())) return NAMES[static_cast<std::size_t>(value)];
    // Keeps the returned pointer valid after the return, until the same thread asks for another
    // unknown value.
    thread_local std::string number;
    number = std::to_string(value);
    return number.c_str();
}
