#pragma once
// A JSON object: text keys (compared exactly) to values, enumerated in the order they were added. It reads
// leniently (see JSONTokener) and writes compact or indented text.
//
// Typed getters raise JSONException on a missing or unconvertible value; everything else answers a default.
// Keys are optional texts so that a null key can be told apart (Put refuses it, getters quote it as "").
//
// Quirks that stored data and servers may rely on: doubles and texts are written as quoted texts; the compact
// form drops control characters other than \b \t \n \f \r, while the indented form (and every array element)
// writes them as \uXXXX; "/" after "<" is written as "\/".
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/services/JSONException.h"
#include "core/services/JSONObjectMap.h"
#include "core/services/JSONObjectValue.h"
#include "core/services/JSONTokener.h"

class JSONArray;

class JSONObject {
public:
    using Value = JSONObjectValue;
    using Null = JSONObjectNull;
    using Key = std::optional<std::string>;

    // The marker of a JSON null ("NULL" itself is taken by the C library's macro).
    static inline const Null NULL_{};
    // Objects and arrays nested deeper are neither read nor written.
    static constexpr int MAX_DEPTH = JSONTokener::MAX_DEPTH;

    Map<std::string, Value> map;

    JSONObject() = default;
    // Parses one object; text after its closing brace is not examined.
    explicit JSONObject(const std::string& text);
    explicit JSONObject(JSONTokener& x);

    // The value, or none (also for a null key).
    Value Opt(const Key& key) const;
    // The value; JSONException "JSONObject["key"] not found." when absent.
    Value Get(const Key& key) const;
    std::int32_t GetInt(const Key& key) const;
    float GetFloat(const Key& key) const;
    bool GetBool(const Key& key) const;
    std::string GetString(const Key& key) const;
    std::shared_ptr<JSONObject> GetJSONObject(const Key& key) const;
    bool HasKey(const Key& key) const;
    std::vector<std::string> GetKeys() const { return map.GetKeys(); }
    int Length() const { return map.GetSize(); }

    // A null key raises JSONException "Null key."; a none value removes the key; a key already present raises
    // the dictionary's std::invalid_argument.
    JSONObject& Put(const Key& key, Value value);
    // Nothing for a null key or value; a key already present raises JSONException "Duplicate key "key"".
    JSONObject& PutOnce(const Key& key, Value value);
    void Remove(const Key& key);

    // The compact text; none when anything fails while writing.
    std::optional<std::string> ToString() const;
    // The indented form; raises JSONException when writing fails.
    std::ostream& Write(std::ostream& writer, int indentFactor, int indent) const;

    // Quoted text: the string form drops stray control characters, the stream form escapes them.
    static std::string Quote(const std::string& text);
    static std::ostream& Quote(const std::string& text, std::ostream& writer);
    // The value of an unquoted token: integer (decimal, octal with a leading 0, hexadecimal with 0x), double,
    // or the text itself.
    static Value StringToValue(const std::string& text);
    // A value's JSON text in the compact form; raises JSONException when a custom value fails.
    static std::string ValueToString(const Value& value);
    static std::string NumberToString(std::int32_t number);
    static std::ostream& WriteValue(std::ostream& writer, const Value& value, int indentFactor, int indent);
    static std::ostream& Indent(std::ostream& writer, int count);
    // A value's text form: a text unchanged, numbers in decimal, objects and arrays as their compact text,
    // booleans as true or false, the null marker as "null".
    static std::string TextOf(const Value& value);

    // Counts one level of nesting while writing, so that a structure holding itself fails instead of recursing
    // without end.
    class WriteDepth {
    public:
        WriteDepth();
        ~WriteDepth();
        WriteDepth(const WriteDepth&) = delete;
        WriteDepth& operator=(const WriteDepth&) = delete;
    };

private:
    friend class JSONArray;
    void Parse(JSONTokener& x);
    std::string CompactText() const;
    static std::string QuoteKey(const Key& key);
};
