#pragma once
// The error of the JSON reader and writer. Making one also writes "JSONException=" and the message as a line
// to standard output, where the app's diagnostics have always shown them.
#include <stdexcept>
#include <string>

class JSONException : public std::runtime_error {
public:
    explicit JSONException(const std::string& message);
};
