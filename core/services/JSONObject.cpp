/*
 * Parses JSON text into a map of values, converts them on request and writes them back. Parse
 * draws keys and values from the tokener and stores them with PutOnce; the typed getters all go
 * through Get, which raises the error for a missing key. Compact text comes from CompactText and
 * ValueToString, indented text from Write and WriteValue, and both pairs recurse into nested
 * objects. Each level holds a WriteDepth, whose counter belongs to the thread and also covers
 * arrays.
 */
#include "core/services/JSONObject.h"

#include <sstream>

#include "core/services/CryptUtilsTextEncoding.h"
#include "core/services/JSONArray.h"
#include "core/services/JSONObjectNumbers.h"

namespace {

// One counter per thread, so that writers on different threads do not add to each other's depth.
thread_local int t_writeDepth = 0;

const char HEX[] = "0123456789abcdef";

// Quotes UTF-16 text; `stream` selects the stream form's escapes.
std::u16string QuoteUnits(std::u16string_view text, bool stream) {
    std::u16string out;
    out.reserve(text.size() + 2);
    out.push_back(u'"');
    char16_t previous = 0;
    for (char16_t c : text) {
        switch (c) {
        case u'\\':
        case u'"':
            out.push_back(u'\\');
            out.push_back(c);
            break;
        case u'/':
            // "</" becomes "<\/", so that the text cannot close a script element when it is placed
            // in an HTML page.
            if (previous == u'<') out.push_back(u'\\');
            out.push_back(c);
            break;
        case u'\b': out += u"\\b"; break;
        case u'\t': out += u"\\t"; break;
        case u'\n': out += u"\\n"; break;
        case u'\f': out += u"\\f"; break;
        case u'\r': out += u"\\r"; break;
        default:
            if (stream && (c < u' ' || (c >= 0x80 && c < 0xA0) || (c >= 0x2000 && c < 0x2100))) {
                out += u"\\u";
                // Writes four hex digits, highest first: U+2028 gives 2, 0, 2, 8 at the shifts 12,
                // 8, 4 and 0.
                for (int shift = 12; shift >= 0; shift -= 4)
                    out.push_back(static_cast<char16_t>(HEX[(c >> shift) & 0xF]));
            } else if (c >= u' ') {
                // In the string form, control characters without a short escape fail the test
                // above and are left out. Surrogate halves pass one by one, so pairs stay whole.
                out.push_back(c);
            }
        }
        previous = c;
    }
    out.push_back(u'"');
    return out;
}

std::string QuoteText(const std::string& text, bool stream) {
    if (text.empty()) return "\"\"";
    return core::text::Utf16ToUtf8(QuoteUnits(core::text::Utf8ToUtf16(text), stream));
}

std::optional<std::string> CustomJSONTextOrNull(const JSONString& custom) {
    try {
        return custom.ToJSONString();
    } catch (const JSONException&) {
        // Passed on as it is; wrapping it in a new JSONException would print a second line to
        // standard output.
        throw;
    } catch (const std::exception& e) {
        throw JSONException(e.what());
    }
}

void CheckWriter(std::ostream& writer) {
    if (writer.bad() || writer.fail()) throw JSONException("The text writer could not be written to");
}

} // namespace

JSONObject::WriteDepth::WriteDepth() {
    // Throws before the counter is raised. The destructor does not run for an object whose
    // constructor threw, so the count stays balanced.
    if (t_writeDepth >= MAX_DEPTH)
        throw JSONException("Nesting deeper than " + std::to_string(MAX_DEPTH) + " levels cannot be written");
    ++t_writeDepth;
}

JSONObject::WriteDepth::~WriteDepth() { --t_writeDepth; }

JSONObject::JSONObject(const std::string& text) {
    JSONTokener x(text);
    Parse(x);
}

JSONObject::JSONObject(JSONTokener& x) { Parse(x); }

// Reads leniently: ';' separates members as well as ',', and one separator before the closing
// brace is accepted, as in {"a":1,}.
void JSONObject::Parse(JSONTokener& x) {
    if (x.NextClean() != u'{') throw x.SyntaxError("A JSONObject text must begin with '{'");
    JSONTokener::NestingGuard nesting(x);
    for (;;) {
        char16_t c = x.NextClean();
        std::string key;
        switch (c) {
        case 0: throw x.SyntaxError("A JSONObject text must end with '}'");
        case u'}': return;
        default:
            x.Back();
            // A key may be any value the tokener reads and is stored by its text form, so the
            // integer 7 becomes the key "7".
            key = TextOf(x.NextValue());
        }
        if (x.NextClean() != u':') throw x.SyntaxError("Expected a ':' after a key");
        // PutOnce makes a repeated key fail with a JSONException instead of replacing the first
        // value.
        PutOnce(key, x.NextValue());
        switch (x.NextClean()) {
        case u';':
        case u',':
            if (x.NextClean() == u'}') return;
            x.Back();
            break;
        case u'}': return;
        default: throw x.SyntaxError("Expected a ',' or '}'");
        }
    }
}

// ---- reading ----

JSONObjectValue JSONObject::Opt(const Key& key) const {
    if (!key) return {};
    return map.Get(*key);
}

JSONObjectValue JSONObject::Get(const Key& key) const {
    Value value = Opt(key);
    // A stored null marker is a value and is returned; only none counts as missing.
    if (value.IsNone()) throw JSONException("JSONObject[" + QuoteKey(key) + "] not found.");
    return value;
}

// Accepts an integer or a text that parses as one. Doubles and booleans are refused, not rounded
// or converted.
std::int32_t JSONObject::GetInt(const Key& key) const {
    Value value = Get(key);
    if (const std::int32_t* number = value.AsInt()) return *number;
    if (const std::string* text = value.AsString())
        if (auto number = core::json::ParseDecimalInt(*text)) return *number;
    throw JSONException("JSONObject[" + QuoteKey(key) + "] is not an int.");
}

float JSONObject::GetFloat(const Key& key) const {
    Value value = Get(key);
    // Integers, doubles and texts all pass through their text form, so one parser serves them all.
    if (auto number = core::json::ParseFloat(TextOf(value))) return *number;
    throw JSONException("JSONObject[" + QuoteKey(key) + "] is not an Float.");
}

bool JSONObject::GetBool(const Key& key) const {
    Value value = Get(key);
    if (const bool* flag = value.AsBool()) return *flag;
    if (const std::string* text = value.AsString()) {
        // Trimmed and lower-cased in ASCII before comparing, so " TRUE " is true. Numbers such as
        // 1 are refused.
        std::string word = core::json::Trim(*text);
        for (char& ch : word)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (word == "true") return true;
        if (word == "false") return false;
    }
    throw JSONException("JSONObject[" + QuoteKey(key) + "] is not a Boolean.");
}

// Converts a value of any kind, so only a missing key raises an error here.
std::string JSONObject::GetString(const Key& key) const { return TextOf(Get(key)); }

std::shared_ptr<JSONObject> JSONObject::GetJSONObject(const Key& key) const {
    Value value = Get(key);
    if (auto object = value.AsObject()) return object;
    throw JSONException("JSONObject[" + QuoteKey(key) + "] is not a JSONObject.");
}

bool JSONObject::HasKey(const Key& key) const { return key && map.ContainsKey(*key); }

// ---- changing ----

JSONObject& JSONObject::Put(const Key& key, Value value) {
    if (!key) throw JSONException("Null key.");
    if (value.IsNone()) {
        map.Remove(*key);
    } else {
        map.Put(*key, std::move(value));
    }
    return *this;
}

JSONObject& JSONObject::PutOnce(const Key& key, Value value) {
    if (!key || value.IsNone()) return *this;
    // Checked before Put, whose map would report a duplicate with a different exception type.
    if (map.ContainsKey(*key)) throw JSONException("Duplicate key \"" + *key + "\"");
    return Put(key, std::move(value));
}

void JSONObject::Remove(const Key& key) {
    if (key) map.Remove(*key);
}

// ---- writing ----

std::optional<std::string> JSONObject::ToString() const {
    try {
        return CompactText();
    } catch (...) {
        return std::nullopt;
    }
}

std::string JSONObject::CompactText() const {
    WriteDepth depth;
    std::string out = "{";
    for (const auto& [key, value] : map) {
        // More than one character means that a member already follows the opening brace, so a
        // comma is due.
        if (out.size() > 1) out.push_back(',');
        out += Quote(key);
        out.push_back(':');
        out += ValueToString(value);
    }
    out.push_back('}');
    return out;
}

std::ostream& JSONObject::Write(std::ostream& writer, int indentFactor, int indent) const {
    WriteDepth depth;
    try {
        writer << '{';
        int length = Length();
        // A single member stays on the brace's line and its value keeps the outer indent. With
        // indentFactor 2, one member gives {"a": 1}, while two go on lines of their own, indented
        // by 2.
        if (length == 1) {
            const auto& [key, value] = *map.begin();
            writer << Quote(key) << ':';
            if (indentFactor > 0) writer << ' ';
            WriteValue(writer, value, indentFactor, indent);
        } else if (length != 0) {
            int inner = indent + indentFactor;
            bool comma = false;
            for (const auto& [key, value] : map) {
                if (comma) writer << ',';
                if (indentFactor > 0) writer << '\n';
                Indent(writer, inner);
                writer << Quote(key) << ':';
                if (indentFactor > 0) writer << ' ';
                WriteValue(writer, value, indentFactor, inner);
                comma = true;
            }
            if (indentFactor > 0) writer << '\n';
            Indent(writer, indent);
        }
        writer << '}';
    } catch (const std::ios_base::failure& e) {
        // Nothing is thrown here unless the stream has exceptions switched on; CheckWriter below
        // covers the other streams.
        throw JSONException(e.what());
    }
    CheckWriter(writer);
    return writer;
}

std::string JSONObject::Quote(const std::string& text) { return QuoteText(text, false); }

std::ostream& JSONObject::Quote(const std::string& text, std::ostream& writer) {
    writer << QuoteText(text, true);
    return writer;
}

// Gives error messages a printable key: a null key appears as an empty quoted text.
std::string JSONObject::QuoteKey(const Key& key) { return key ? Quote(*key) : std::string("\"\""); }

JSONObjectValue JSONObject::StringToValue(const std::string& text) {
    if (text.empty()) return text;
    char first = text[0];
    // Only a token starting with a digit, point or sign is tried as a number; all others stay
    // text.
    if ((first >= '0' && first <= '9') || first == '.' || first == '-' || first == '+') {
        // "0x1F" is read in base 16 as 31 and "017" in base 8 as 15. If that parse yields nothing,
        // as for "0.5", the decimal attempts below still follow.
        if (first == '0') {
            if (text.size() > 2 && (text[1] == 'x' || text[1] == 'X')) {
                if (auto number = core::json::ParseRadix(std::string_view(text).substr(2), 16)) return *number;
            } else if (auto number = core::json::ParseRadix(text, 8)) {
                return *number;
            }
        }
        // A point or an exponent selects double, so "12" becomes an integer and "1e3" the double
        // 1000. A token that neither parser accepts is returned as text.
        if (text.find_first_of(".eE") == std::string::npos) {
            if (auto number = core::json::ParseDecimalInt(text)) return *number;
        } else if (auto number = core::json::ParseDouble(text)) {
            return *number;
        }
    }
    return text;
}

std::string JSONObject::ValueToString(const Value& value) {
    if (value.IsNull()) return "null";
    if (auto custom = value.AsJSONString()) {
        std::optional<std::string> text = CustomJSONTextOrNull(*custom);
        // The compact form refuses a custom value that gives no text, whereas WriteValue falls
        // back to its quoted ToString.
        if (!text) throw JSONException("Bad value from toJSONString: ");
        return *text;
    }
    if (const std::int32_t* number = value.AsInt()) return NumberToString(*number);
    if (const bool* flag = value.AsBool()) return *flag ? "true" : "false";
    // CompactText is used and not ToString, so that a failure deep inside reaches the outer caller
    // instead of becoming an absent text.
    if (auto object = value.AsObject()) return object->CompactText();
    if (auto array = value.AsArray()) return array->ToString(0);
    // Texts and doubles end up here, and so does none, which comes out as an empty quoted text.
    return Quote(TextOf(value));
}

std::string JSONObject::NumberToString(std::int32_t number) { return std::to_string(number); }

std::ostream& JSONObject::WriteValue(std::ostream& writer, const Value& value, int indentFactor, int indent) {
    try {
        if (value.IsNull()) {
            writer << "null";
        } else if (auto object = value.AsObject()) {
            object->Write(writer, indentFactor, indent);
        } else if (auto array = value.AsArray()) {
            array->Write(writer, indentFactor, indent);
        } else if (const std::int32_t* number = value.AsInt()) {
            writer << NumberToString(*number);
        } else if (const bool* flag = value.AsBool()) {
            writer << (*flag ? "true" : "false");
        } else if (auto custom = value.AsJSONString()) {
            std::optional<std::string> text = CustomJSONTextOrNull(*custom);
            writer << (text ? *text : Quote(custom->ToString()));
        } else {
            // The stream form of Quote escapes control characters that the compact form leaves
            // out, so the two outputs can differ for the same text.
            Quote(TextOf(value), writer);
        }
    } catch (const std::ios_base::failure& e) {
        throw JSONException(e.what());
    }
    CheckWriter(writer);
    return writer;
}

std::ostream& JSONObject::Indent(std::ostream& writer, int count) {
    // A count of zero or less writes nothing, which is why an indentFactor of 0 adds no spaces.
    for (int i = 0; i < count; ++i) writer << ' ';
    return writer;
}

std::string JSONObject::TextOf(const Value& value) {
    switch (value.kind()) {
    case Value::Kind::None: return "";
    case Value::Kind::Null: return NULL_.ToString();
    case Value::Kind::String: return *value.AsString();
    case Value::Kind::Int: return NumberToString(*value.AsInt());
    case Value::Kind::Double: return core::json::FormatDouble(*value.AsDouble());
    case Value::Kind::Bool: return *value.AsBool() ? "true" : "false";
    // A nested object that cannot be written yields an empty text here instead of an exception,
    // and the same goes for arrays.
    case Value::Kind::Object: return value.AsObject()->ToString().value_or(std::string());
    case Value::Kind::Array: return value.AsArray()->ToString().value_or(std::string());
    case Value::Kind::JSONString: return value.AsJSONString()->ToString();
    }
    // Reached only by a kind outside the cases above, so that every path returns a value.
    return "";
}
