#pragma once
// One call into the Java host: a static method of a named class, given an action number, an optional
// callback tag and a text.
#include <optional>
#include <string>

namespace engine {

struct JavaCall {
    std::string className;
    std::string method;
    int action = 0;
    std::optional<int> callbackTag; // only calls whose answer comes back later carry one
    std::string text;
    bool wantsString = false;       // a string call, answered at once

    // "class.method(action, text)", the tag before the text when there is one.
    std::string ToString() const {
        std::string s = className + "." + method + "(" + std::to_string(action);
        if (callbackTag) s += ", " + std::to_string(*callbackTag);
        return s + ", \"" + text + "\")";
    }
};

} // namespace engine
