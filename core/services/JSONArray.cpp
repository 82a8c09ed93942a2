/*
 * Reads a JSON array from a tokener and writes it back as text. The constructor looks one
 * character ahead with NextClean and returns it with Back when it belongs to a value. Writing
 * passes each element to JSONObject::WriteValue, which calls Write again for nested arrays, so
 * arrays and objects share one depth count.
 */
#include "core/services/JSONArray.h"

#include <sstream>

#include "core/services/JSONException.h"
#include "core/services/JSONObject.h"
#include "core/services/JSONTokener.h"

JSONArray::JSONArray(JSONTokener& x) {
    if (x.NextClean() != u'[') throw x.SyntaxError("A JSONArray text must start with '['");
    // Held until the constructor returns or throws, so that values read below count as nested in
    // this array.
    JSONTokener::NestingGuard nesting(x);
    if (x.NextClean() == u']') return;
    x.Back();
    for (;;) {
        // A comma where a value should stand means a left-out element: "[1,,2]" becomes 1, null,
        // 2.
        if (x.NextClean() == u',') {
            x.Back();
            myArrayList.emplace_back(JSONObject::NULL_);
        } else {
            x.Back();
            myArrayList.push_back(x.NextValue());
        }
        switch (x.NextClean()) {
        case u']': return;
        case u',':
            // One trailing comma adds no element: "[1,2,]" has two.
            if (x.NextClean() == u']') return;
            x.Back();
            break;
        default: throw x.SyntaxError("Expected a ',' or ']'");
        }
    }
}

std::optional<std::string> JSONArray::ToString() const {
    try {
        return ToString(0);
    } catch (...) {
        return std::nullopt;
    }
}

std::string JSONArray::ToString(int indentFactor) const {
    std::ostringstream writer;
    Write(writer, indentFactor, 0);
    return writer.str();
}

std::ostream& JSONArray::Write(std::ostream& writer, int indentFactor, int indent) const {
    // Taken before the bracket is written, so an array nested too deep throws without output of
    // its own.
    JSONObject::WriteDepth depth;
    try {
        writer << '[';
        // A single element stays on the bracket's line and keeps the outer indent; two or more get
        // a line each when indentFactor is above 0.
        if (myArrayList.size() == 1) {
            JSONObject::WriteValue(writer, myArrayList[0], indentFactor, indent);
        } else if (!myArrayList.empty()) {
            int inner = indent + indentFactor;
            bool comma = false;
            for (const JSONObjectValue& value : myArrayList) {
                if (comma) writer << ',';
                if (indentFactor > 0) writer << '\n';
                JSONObject::Indent(writer, inner);
                JSONObject::WriteValue(writer, value, indentFactor, inner);
                comma = true;
            }
            if (indentFactor > 0) writer << '\n';
            JSONObject::Indent(writer, indent);
        }
        writer << ']';
    } catch (const std::ios_base::failure& e) {
        throw JSONException(e.what());
    }
    // Streams that do not throw only set their state flags, so those are checked too.
    if (writer.bad() || writer.fail()) throw JSONException("The text writer could not be written to");
    return writer;
}
