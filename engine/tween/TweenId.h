#pragma once
// What a tween is tagged with so that a group of tweens can be found again: a number or a text.
#include <string>
#include <utility>
#include <variant>

namespace engine {

class TweenId {
public:
    TweenId() = default;
    TweenId(int id) : m_value(id) {}
    TweenId(std::string id) : m_value(std::move(id)) {}
    TweenId(const char* id) : m_value(std::string(id ? id : "")) {}

    bool IsSet() const { return !std::holds_alternative<std::monostate>(m_value); }
    bool IsInt() const { return std::holds_alternative<int>(m_value); }
    bool IsString() const { return std::holds_alternative<std::string>(m_value); }
    // 0 and "" when the id is of the other kind or unset.
    int AsInt() const { return IsInt() ? std::get<int>(m_value) : 0; }
    std::string AsString() const { return IsString() ? std::get<std::string>(m_value) : std::string(); }

    // An int id never equals a text id, even "1" and 1; unset ids equal nothing.
    bool operator==(const TweenId& other) const { return IsSet() && m_value == other.m_value; }

private:
    std::variant<std::monostate, int, std::string> m_value;
};

} // namespace engine
