#pragma once
// The catalogue's hot-fix entry: where the hot-fix zip package lies, the Lua command run once it is
// deployed, and the package's expected MD5 (32 hexadecimal digits).
#include <string>

class HotfixInfo {
public:
    std::string url;
    std::string luaCmd;
    std::string md5;

    template <class V>
    void VisitFields(V& v) {
        v("url", url);
        v("luaCmd", luaCmd);
        v("md5", md5);
    }
};
