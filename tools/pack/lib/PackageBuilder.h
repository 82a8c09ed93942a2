#pragma once
// Builds one package from a description and a source folder: a bundle file per bundle (at its name below
// the output folder), the main manifest "AssetBundle", "ResourcesManifest.cfg", "ResourcesPackage.cfg" when
// the description has asset lists, and optionally each bundle LZMA-compressed as name + ".7z" for servers.
// Everything is sorted and nothing records a time, so the same input gives the same bytes.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/pack/lib/PackageDescription.h"

namespace pack {

struct PackageBuildOptions {
    bool writeCompressed = false;
};

struct PackageBuildResult {
    bool ok = false;
    std::string error;                 // the first problem found; nothing is written when the input is refused
    std::vector<std::string> warnings; // files skipped in source folders
    std::vector<std::filesystem::path> writtenFiles;
};

class PackageBuilder {
public:
    static constexpr const char* MAIN_MANIFEST_FILE_NAME = "AssetBundle";
    static constexpr const char* RESOURCES_MANIFEST_FILE_NAME = "ResourcesManifest.cfg";
    static constexpr const char* RESOURCES_PACKAGE_FILE_NAME = "ResourcesPackage.cfg";
    static constexpr const char* COMPRESSED_EXTENSION = ".7z";

    static PackageBuildResult Build(const PackageDescription& description, const std::filesystem::path& sourceDir,
                                    const std::filesystem::path& outDir, const PackageBuildOptions& options = {});
    static PackageBuildResult Build(const std::filesystem::path& descriptionFile, const std::filesystem::path& sourceDir,
                                    const std::filesystem::path& outDir, const PackageBuildOptions& options = {});

    // A package or bundle name: lower case, "/"-separated, no "..", no backslash, no leading "/".
    static bool IsValidName(const std::string& name, std::string* why = nullptr);
};

} // namespace pack
