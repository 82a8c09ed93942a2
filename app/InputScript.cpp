/*
 * Turns JSON text into a time-ordered list of touch steps and replays it against a clock. Load
 * reads the file and passes its text to Parse, which checks each entry before appending it and
 * sorts once all have passed. FeedUntil then walks the list with m_next, a cursor that only Parse
 * sets back. After a false answer the entries read so far stay in the list unsorted, so a script
 * is played only after success.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/input/InputSimulator.h"

bool InputScript::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "input file '" + path + "' is missing or unreadable";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    if (Parse(s.str(), error)) return true;
    *error = "input file '" + path + "': " + *error;
    return false;
}

bool InputScript::Parse(const std::string& text, std::string* error) {
    m_steps.clear();
    m_next = 0;
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // and is reported like a document that is not a list.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        *error = "not a JSON list";
        return false;
    }
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const nlohmann::json& e = doc[i];
        const std::string at = "entry " + std::to_string(i) + ": ";
        if (!e.is_object()) {
            *error = at + "not an object";
            return false;
        }
        Step step;
        // Writes the error itself, so the chain of tests below stops at the first bad key and
        // keeps that key's message.
        const auto number = [&](const char* key, double& out) {
            auto it = e.find(key);
            if (it == e.end() || !it->is_number() || !std::isfinite(it->get<double>())) {
                *error = at + "'" + key + "' needs a number";
                return false;
            }
            out = it->get<double>();
            return true;
        };
        double finger = 0, x = 0, y = 0;
        if (!number("time", step.time) || !number("finger", finger) || !number("x", x) || !number("y", y)) return false;
        if (step.time < 0) {
            *error = at + "'time' is negative";
            return false;
        }
        // The fraction test makes the later cast to int exact: 2.0 passes as finger 2, while 2.5
        // is refused instead of cut to 2.
        if (finger < 0 || finger > 9 || finger != std::floor(finger)) {
            *error = at + "'finger' needs a whole number from 0 to 9";
            return false;
        }
        auto type = e.find("type");
        const std::string kind = type != e.end() && type->is_string() ? type->get<std::string>() : "";
        if (kind == "press")
            step.kind = Kind::Press;
        else if (kind == "move")
            step.kind = Kind::Move;
        else if (kind == "release")
            step.kind = Kind::Release;
        else {
            *error = at + "'type' needs \"press\", \"move\" or \"release\"";
            return false;
        }
        step.finger = static_cast<int>(finger);
        step.x = static_cast<float>(x);
        step.y = static_cast<float>(y);
        m_steps.push_back(step);
    }
    // Steps keep the file's order among equal times.
    std::stable_sort(m_steps.begin(), m_steps.end(), [](const Step& a, const Step& b) { return a.time < b.time; });
    return true;
}

void InputScript::FeedUntil(double gameTime) {
    // The bound is inclusive, and one call may feed several steps: with steps at 2.5 and 2.6, a
    // call at 2.6 that follows one at 2.4 feeds both.
    for (; m_next < m_steps.size() && m_steps[m_next].time <= gameTime; ++m_next) {
        const Step& s = m_steps[m_next];
        const engine::Vector2 at(s.x, s.y);
        switch (s.kind) {
        case Kind::Press: engine::InputSimulator::PressTouch(s.finger, at); break;
        case Kind::Move: engine::InputSimulator::MoveTouch(s.finger, at); break;
        case Kind::Release: engine::InputSimulator::ReleaseTouch(s.finger, at); break;
        }
    }
}
