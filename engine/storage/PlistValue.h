#pragma once
// A property-list value: null, bool, integer, real, string, date, data, array or dictionary (keys keep their
// order). Plain value semantics: copies are deep.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class PlistValue;

enum class PlistType { Null, Boolean, Integer, Real, String, Date, Data, Array, Dictionary };

struct PlistDate {
    std::int64_t unixMicroseconds = 0; // since 1970-01-01T00:00:00Z
    bool operator==(const PlistDate&) const = default;
};

struct PlistData {
    std::string bytes;
    bool operator==(const PlistData&) const = default;
};

using PlistArray = std::vector<PlistValue>;

// Keys in insertion (or file) order; setting an existing key keeps its place.
class PlistDictionary {
public:
    std::size_t Size() const { return m_keys.size(); }
    bool Empty() const { return m_keys.empty(); }
    const std::vector<std::string>& Keys() const { return m_keys; }
    const std::string& KeyAt(std::size_t index) const { return m_keys[index]; }
    const PlistValue& ValueAt(std::size_t index) const;
    PlistValue& ValueAt(std::size_t index);

    const PlistValue* Find(std::string_view key) const;
    PlistValue* Find(std::string_view key);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    void Set(std::string key, PlistValue value);
    bool Remove(std::string_view key);

    bool operator==(const PlistDictionary& other) const;

private:
    std::vector<std::string> m_keys;
    std::vector<PlistValue> m_values;
    std::map<std::string, std::size_t, std::less<>> m_index; // key -> position, so big dictionaries stay fast
};

class PlistValue {
public:
    PlistValue() = default; // null
    static PlistValue Boolean(bool value) { return PlistValue(Storage(std::in_place_index<1>, value)); }
    static PlistValue Integer(std::int64_t value) { return PlistValue(Storage(std::in_place_index<2>, value)); }
    static PlistValue Real(double value) { return PlistValue(Storage(std::in_place_index<3>, value)); }
    static PlistValue String(std::string value) { return PlistValue(Storage(std::in_place_index<4>, std::move(value))); }
    static PlistValue Date(PlistDate value) { return PlistValue(Storage(std::in_place_index<5>, value)); }
    static PlistValue Data(std::string bytes) { return PlistValue(Storage(std::in_place_index<6>, PlistData{std::move(bytes)})); }
    static PlistValue Array(PlistArray items = {}) { return PlistValue(Storage(std::in_place_index<7>, std::move(items))); }
    static PlistValue Dictionary(PlistDictionary entries = {}) {
        return PlistValue(Storage(std::in_place_index<8>, std::move(entries)));
    }

    PlistType Type() const { return static_cast<PlistType>(m_value.index()); }
    bool IsNull() const { return Type() == PlistType::Null; }

    // Typed reads answer the fallback when the value is of another type (an integer reads as a real, too).
    bool AsBoolean(bool fallback = false) const;
    std::int64_t AsInteger(std::int64_t fallback = 0) const;
    double AsReal(double fallback = 0.0) const;
    std::string AsString(std::string_view fallback = {}) const;

    // Null when the value is of another type.
    const PlistDate* AsDate() const { return std::get_if<PlistDate>(&m_value); }
    const PlistData* AsData() const { return std::get_if<PlistData>(&m_value); }
    const PlistArray* AsArray() const { return std::get_if<PlistArray>(&m_value); }
    PlistArray* AsArray() { return std::get_if<PlistArray>(&m_value); }
    const PlistDictionary* AsDictionary() const { return std::get_if<PlistDictionary>(&m_value); }
    PlistDictionary* AsDictionary() { return std::get_if<PlistDictionary>(&m_value); }

    // Dictionary member, or null when this is no dictionary or lacks the key.
    const PlistValue* Find(std::string_view key) const;

    bool operator==(const PlistValue& other) const { return m_value == other.m_value; }

private:
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, PlistDate, PlistData,
                                 PlistArray, PlistDictionary>;
    explicit PlistValue(Storage value) : m_value(std::move(value)) {}
    Storage m_value;
};

} // namespace engine
