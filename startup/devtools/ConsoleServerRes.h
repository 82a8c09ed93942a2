#pragma once
// The developer console's built-in files, as Base64 texts (the page, its style sheet, its icon and the upload
// page), and the keys under which the two Lua runners are held.
#include <string>

class Res {
public:
    static const std::string INDEX_HTML;
    static const std::string INDEX_CSS;
    static const std::string INDEX_ICO;
    static const std::string UPLOAD_HTML;
    static const std::string LUA_ENTER_KEY;
    static const std::string LUA_MAIN_ENTER_KEY;
};
