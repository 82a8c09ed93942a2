#pragma once
// How a resumable file download ended; the member names appear in log lines.
#include <cstdint>

enum class ErrorCodeEnum : std::int32_t {
    None = 0,
    Cancel = 1,
    NoResponse = 2,
    DownloadError = 3,
    TimeOut = 4,
    Abort = 5,
    NotFound = 6,
    Forbidden = 7,
    SpaceNotEnough = 8, // never set: a full disk surfaces as a write failure (DownloadError)
    UnmatchedLength = 9,
};

// The member name ("TimeOut", ...); the number for a value that is not a member.
const char* ErrorCodeEnumName(ErrorCodeEnum code);
