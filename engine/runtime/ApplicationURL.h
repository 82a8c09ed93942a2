#pragma once
// The application's URL opener (scripts reach it as Application.OpenURL). There is no browser here: the
// address is logged ("OpenURL: " and the address) and recorded for the run, in order.
#include <string>
#include <vector>

namespace engine {

class ApplicationURL {
public:
    static void OpenURL(const std::string& url);
    static std::vector<std::string> openedURLs();
};

} // namespace engine
