#pragma once
// Where the temporary file of a running download stands.
#include <cstdint>

enum class ContentStateEnum : std::int32_t {
    Downloading = 0,
    Canceling = 1,
    Completed = 2,
    Failed = 3,
};

const char* ContentStateEnumName(ContentStateEnum state);
