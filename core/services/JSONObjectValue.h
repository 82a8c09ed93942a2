#pragma once
// One value held by a JSONObject or JSONArray: nothing (an absent value), the JSON null marker, a text, a
// 32-bit integer, a double, a boolean, a nested object or array, or a value that writes itself (JSONString).
// The reader never makes booleans or nulls: true, false and null arrive as texts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

class JSONObject;
class JSONArray;
class JSONObjectValue;

// A value that gives its own JSON text. A null answer makes the compact writer fail.
class JSONString {
public:
    virtual ~JSONString() = default;
    virtual std::optional<std::string> ToJSONString() const = 0;
    // The value's text form, written quoted when ToJSONString answers null in the indented form.
    virtual std::string ToString() const;
};

// The marker of a JSON null (JSONObject::Null). Every marker equals every other and an absent value.
class JSONObjectNull {
public:
    bool Equals(const JSONObjectValue& other) const;
    std::string ToString() const { return "null"; }
    bool operator==(const JSONObjectNull&) const = default;
};

class JSONObjectValue {
public:
    enum class Kind { None, Null, String, Int, Double, Bool, Object, Array, JSONString };

    JSONObjectValue() = default;
    JSONObjectValue(std::nullptr_t) {}
    JSONObjectValue(JSONObjectNull marker) : m_value(marker) {}
    JSONObjectValue(std::string text) : m_value(std::move(text)) {}
    JSONObjectValue(const char* text) {
        if (text) m_value = std::string(text);
    }
    JSONObjectValue(std::int32_t number) : m_value(number) {}
    JSONObjectValue(double number) : m_value(number) {}
    JSONObjectValue(bool flag) : m_value(flag) {}
    JSONObjectValue(std::shared_ptr<JSONObject> object) {
        if (object) m_value = std::move(object);
    }
    JSONObjectValue(std::shared_ptr<JSONArray> array) {
        if (array) m_value = std::move(array);
    }
    template <class D, std::enable_if_t<std::conjunction_v<std::negation<std::is_same<D, JSONObject>>,
                                                            std::negation<std::is_same<D, JSONArray>>,
                                                            std::is_base_of<JSONString, D>>,
                                         int> = 0>
    JSONObjectValue(std::shared_ptr<D> custom) {
        if (custom) m_value = std::shared_ptr<JSONString>(std::move(custom));
    }

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool IsNone() const { return kind() == Kind::None; }
    // True for the null marker and for an absent value, as the marker's Equals says.
    bool IsNull() const { return kind() == Kind::None || kind() == Kind::Null; }

    const std::string* AsString() const { return std::get_if<std::string>(&m_value); }
    const std::int32_t* AsInt() const { return std::get_if<std::int32_t>(&m_value); }
    const double* AsDouble() const { return std::get_if<double>(&m_value); }
    const bool* AsBool() const { return std::get_if<bool>(&m_value); }
    std::shared_ptr<JSONObject> AsObject() const;
    std::shared_ptr<JSONArray> AsArray() const;
    std::shared_ptr<JSONString> AsJSONString() const;

    // Same kind and same value; nested objects, arrays and custom values compare by identity.
    bool operator==(const JSONObjectValue& other) const { return m_value == other.m_value; }

private:
    std::variant<std::monostate, JSONObjectNull, std::string, std::int32_t, double, bool, std::shared_ptr<JSONObject>,
                 std::shared_ptr<JSONArray>, std::shared_ptr<JSONString>>
        m_value;
};
