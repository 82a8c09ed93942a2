#pragma once
// A JSON array: values in order, the null marker standing for an empty element. It is parsed, counted and
// written; elements are written as the indented form writes values (control characters as \uXXXX).
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/services/JSONObjectValue.h"

class JSONTokener;

class JSONArray {
public:
    std::vector<JSONObjectValue> myArrayList;

    JSONArray() = default;
    explicit JSONArray(JSONTokener& x);

    int Length() const { return static_cast<int>(myArrayList.size()); }
    // The text with indentFactor 0; none when anything fails.
    std::optional<std::string> ToString() const;
    // Raises JSONException when writing fails.
    std::string ToString(int indentFactor) const;
    std::ostream& Write(std::ostream& writer, int indentFactor, int indent) const;
};
