/*
 * Describes input to the script side: the static queries of Input, the fields of Touch, and the
 * enums TouchPhase, TouchType and KeyCode. AddInputClasses registers both classes and the enum
 * tables, while the two Bind methods list the members under their script names. The key table
 * comes from KeyCodes(), which mixes literal numbers with runs computed from the C++ enum.
 */
#include "engine/input/InputClasses.h"

#include "engine/input/Input.h"
#include "engine/input/Touch.h"
#include "engine/lua/ClassList.h"

namespace engine {
namespace {

// The named keys carry literal numbers and the loops compute theirs from KeyCode, so a change to
// the enum must be repeated by hand in the literal part only. The loops rely on each run of
// enumerators being consecutive.
std::vector<std::pair<std::string, long long>> KeyCodes() {
    std::vector<std::pair<std::string, long long>> keys = {
        {"None", 0},         {"Backspace", 8},     {"Tab", 9},          {"Return", 13},      {"Escape", 27},
        {"Space", 32},       {"Delete", 127},      {"UpArrow", 273},    {"DownArrow", 274},  {"RightArrow", 275},
        {"LeftArrow", 276},  {"Home", 278},        {"End", 279},        {"RightShift", 303}, {"LeftShift", 304},
        {"RightControl", 305}, {"LeftControl", 306}, {"Menu", 319}};
    for (int i = 0; i < 10; ++i) keys.emplace_back("Alpha" + std::to_string(i), static_cast<int>(KeyCode::Alpha0) + i);
    // With i = 2 this adds the name "C" with the value KeyCode::A + 2.
    for (int i = 0; i < 26; ++i) keys.emplace_back(std::string(1, static_cast<char>('A' + i)), static_cast<int>(KeyCode::A) + i);
    // Names count from 1 but offsets from 0: i = 0 gives "F1" at F1 + 0, and i = 11 gives "F12" at
    // F1 + 11.
    for (int i = 0; i < 12; ++i) keys.emplace_back("F" + std::to_string(i + 1), static_cast<int>(KeyCode::F1) + i);
    for (int i = 0; i < 3; ++i) keys.emplace_back("Mouse" + std::to_string(i), static_cast<int>(KeyCode::Mouse0) + i);
    return keys;
}

} // namespace

void Input::Bind(lua::ClassBuilder<Input>& c) {
    c.StaticProperty("touchCount", &Input::touchCount);
    c.Static("GetTouch", &Input::GetTouch);
    // Builds a new list of copies on each read. Without a runtime touchCount() is 0, so the loop
    // never reaches GetTouch, which would throw.
    c.StaticProperty("touches", [] {
        std::vector<Touch> touches;
        for (int i = 0; i < Input::touchCount(); ++i) touches.push_back(Input::GetTouch(i));
        return touches;
    });
    // This setting and the next two are registered with a setter as well; the other properties
    // pass a getter alone.
    c.StaticProperty("touchSupported", &Input::touchSupported, &Input::SetTouchSupported);
    c.StaticProperty("multiTouchEnabled", &Input::multiTouchEnabled, &Input::SetMultiTouchEnabled);
    c.StaticProperty("simulateMouseWithTouches", &Input::simulateMouseWithTouches, &Input::SetSimulateMouseWithTouches);
    c.StaticProperty("mousePresent", &Input::mousePresent);
    c.StaticProperty("mousePosition", &Input::mousePosition);
    c.StaticProperty("mouseScrollDelta", &Input::mouseScrollDelta);
    c.Static("GetMouseButton", &Input::GetMouseButton);
    c.Static("GetMouseButtonDown", &Input::GetMouseButtonDown);
    c.Static("GetMouseButtonUp", &Input::GetMouseButtonUp);
    c.Static("GetKey", &Input::GetKey);
    c.Static("GetKeyDown", &Input::GetKeyDown);
    c.Static("GetKeyUp", &Input::GetKeyUp);
    c.StaticProperty("anyKey", &Input::anyKey);
    c.StaticProperty("anyKeyDown", &Input::anyKeyDown);
    c.StaticProperty("inputString", &Input::inputString);
    c.Static("ResetInputAxes", &Input::ResetInputAxes);
}

void Touch::Bind(lua::ClassBuilder<Touch>& c) {
    c.ValueType();
    c.Constructor<>();
    c.Field("fingerId", &Touch::fingerId);
    c.Field("position", &Touch::position);
    c.Field("rawPosition", &Touch::rawPosition);
    c.Field("deltaPosition", &Touch::deltaPosition);
    c.Field("deltaTime", &Touch::deltaTime);
    c.Field("tapCount", &Touch::tapCount);
    c.Field("phase", &Touch::phase);
    c.Field("type", &Touch::type);
    c.Field("pressure", &Touch::pressure);
    c.Field("maximumPossiblePressure", &Touch::maximumPossiblePressure);
}

void AddInputClasses(lua::ClassList& classes) {
    classes.Add<Input>("Input").Add<Touch>("Touch");
    // These numbers are literals, not taken from the C++ enums, so renumbering an enum there means
    // changing them here too.
    classes.Enum("TouchPhase", {{"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4}})
        .Enum("TouchType", {{"Direct", 0}, {"Indirect", 1}, {"Stylus", 2}})
        .Enum("KeyCode", KeyCodes());
}

} // namespace engine
