#pragma once
// The two root folders of the app: the shipped read-only data folder and the writable persistent folder,
// read from the engine once per run.
#include <string>

class Platform {
public:
    // The shipped data folder as the engine reports it; on some platforms an address (it holds "://").
    static const std::string& SHIPPED_DATA_PATH();
    static const std::string& PERSISTENT_DATA_PATH();
};
