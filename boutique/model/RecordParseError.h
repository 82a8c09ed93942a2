#pragma once
// A saved record text that does not read: too few or too many fields, or a number that does not parse.
#include <stdexcept>
#include <string>

class RecordParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
