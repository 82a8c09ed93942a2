#pragma once
// "ResourcesPackage.cfg": named lists of assets. The package builder writes this record and the device reads it.
#include <string>
#include <vector>

#include "packages/records/OrderedDictionary.h"

class ResourcesPackagesData {
public:
    struct Package {
        std::string Name;
        std::vector<std::string> AssetList;

        template <class V>
        void VisitFields(V& v) {
            v("Name", Name);
            v("AssetList", AssetList);
        }
    };

    OrderedDictionary<Package> Packages;

    template <class V>
    void VisitFields(V& v) {
        v("Packages", Packages);
    }
};
