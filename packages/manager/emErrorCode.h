#pragma once
// Error codes of the package managers and the downloaders; the member names appear in log lines.
#include <cstdint>

enum class emErrorCode : std::int32_t {
    None = 0,
    ParameterError = 1,
    TimeOut = 2,
    PreprocessError = 3,
    LoadMainManifestFailed = 101,
    LoadResourcesManiFestFailed = 102,
    LoadResourcesPackagesFailed = 103,
    LoadNewMainManifestFailed = 104,
    LoadNewResourcesManiFestFailed = 105,
    NotFindBundle = 201,
    InvalidURL = 1001,
    ServerNoResponse = 1002,
    DownloadFailed = 1003,
    DownloadMainConfigFileFailed = 1004,
    DownloadBundleFailed = 1005,
    InvalidPackageName = 2001,
};

// The member name ("LoadResourcesManiFestFailed", ...); the number for a value that is not a member.
const char* emErrorCodeName(emErrorCode code);
