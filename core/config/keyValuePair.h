#pragma once
#include <string>

// A serialisable pair of two texts; in the settings' fallback promotion entries the key names the entry
// and the value is the link it opens.
struct keyValuePair {
    std::string key;
    std::string value;
    template <class V>
    void VisitFields(V& v) {
        v("key", key);
        v("value", value);
    }
};
