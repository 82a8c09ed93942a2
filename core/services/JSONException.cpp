/*
 * Prints at construction, so even a caught exception leaves its line.
 */
#include "core/services/JSONException.h"

#include <iostream>

JSONException::JSONException(const std::string& message) : std::runtime_error(message) {
    std::cout << "JSONException=" << message << std::endl;
}
