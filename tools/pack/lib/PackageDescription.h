#pragma once
// What a package is built from, read from a JSON description:
//   {"package": "mainapp", "version": 3,
//    "bundles": [{"name": "mainapp/ui", "sources": ["Assets/MainApp/UI", "Assets/MainApp/logo.png"],
//                 "scenes": ["Assets/MainApp/Scenes/Main.json"], "dependencies": ["mainapp/common"],
//                 "loadOrder": 1, "embedded": false, "compress": true}],
//    "packages": {"startup": ["assets/mainapp/ui/logo.png"]}}
// Sources are files or folders relative to the source folder; files ending in ".scene" are scenes, and
// "scenes" names further files to store as scenes. "packages" (optional) becomes "ResourcesPackage.cfg".
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pack {

struct BundleDescription {
    std::string name;
    std::vector<std::string> sources;
    std::vector<std::string> scenes;
    std::vector<std::string> dependencies;
    int32_t loadOrder = 255;
    bool embedded = false;
    bool compress = true; // written as name + ".7z" when the build asks for compressed copies
};

struct PackageDescription {
    std::string package;
    uint32_t version = 1;
    std::vector<BundleDescription> bundles;
    std::optional<std::map<std::string, std::vector<std::string>>> packages;

    // Shape errors only (missing or mistyped members); names are checked by the builder.
    static std::optional<PackageDescription> Parse(std::string_view json, std::string* error = nullptr);
    static std::optional<PackageDescription> Load(const std::filesystem::path& path, std::string* error = nullptr);
};

} // namespace pack
