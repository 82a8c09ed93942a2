#pragma once
// A new folder under the system's temporary folder, named `prefix` and six random characters, so that runs of
// the same benchmark at the same time never share files. Empty when it cannot be made.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace benchsupport {

inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

} // namespace benchsupport
