#pragma once
// Lookup tables derived from a resources manifest when it is loaded.
#include <map>
#include <string>
#include <vector>

class ResourcesManifestData {
public:
    // asset path -> names of the bundles that list it, in file order
    std::map<std::string, std::vector<std::string>> AssetTable;
    // scene path -> the first bundle, in file order, that lists it
    std::map<std::string, std::string> SceneTable;
};
