#pragma once
// Bundle names in load order; kept as a record kind, read and written by nothing.
#include <string>
#include <vector>

class WebGLBundleOrder {
public:
    std::vector<std::string> assetBundleArray;

    template <class V>
    void VisitFields(V& v) {
        v("assetBundleArray", assetBundleArray);
    }
};
