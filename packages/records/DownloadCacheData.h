#pragma once
// "DownloadCache.cfg": the bundles an interrupted update had already brought into the live package folder.
#include <string>

#include "packages/records/OrderedDictionary.h"

class DownloadCacheData {
public:
    struct BundleEntry {
        std::string AssetBundleName;
        std::string Hash; // the bundle's content hash from the new main manifest, in its text form

        template <class V>
        void VisitFields(V& v) {
            v("AssetBundleName", AssetBundleName);
            v("Hash", Hash);
        }
    };

    OrderedDictionary<BundleEntry> AssetBundles;

    template <class V>
    void VisitFields(V& v) {
        v("AssetBundles", AssetBundles);
    }
};
