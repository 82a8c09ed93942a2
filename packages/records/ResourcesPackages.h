#pragma once
// A package's named asset lists; empty until loaded.
#include <string>

#include "packages/records/ResourcesPackagesData.h"

class ResourcesPackages {
public:
    ResourcesPackagesData Data;

    // False, Data unchanged, for a missing, empty or malformed file.
    bool Load(const std::string& fileName);
    bool Save(const std::string& fileName) const;
    const ResourcesPackagesData::Package* Find(const std::string& name) const { return Data.Packages.Find(name); }
};
