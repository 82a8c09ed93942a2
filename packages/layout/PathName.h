#pragma once
// Names that become one path component: a delete or a folder built from such a name must stay inside the
// folder it is joined to.
#include <string>

class PathName {
public:
    // Not empty, no "/" or "\\", not "." or "..".
    static bool IsSafeComponent(const std::string& name) {
        return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
               name.find('\\') == std::string::npos;
    }
};
