/*
 * Maps C++ values to JSON and back through Codec specialisations chosen at compile time by the
 * value's type. ToJson and FromJson enter through WriteValue and ReadValue, which pick the codec;
 * for a type with fields, the codec hands a Writer or Reader to the field list, and each field
 * goes through the same two functions again, so nesting is plain recursion. The Context pointer is
 * passed down unchanged and may be null; only the codecs for Ref and shared_ptr use it, the others
 * just forward it.
 */
#pragma once
// The field serialiser: a type lists its public fields once, in declaration order,
//
//   struct Record {
//       std::string name;
//       int version = 1;
//       template <class V> void VisitFields(V& v) { v("name", name); v("version", version); }
//   };
//
// and is read and written as JSON with those names as keys. Reading keeps the constructor's value for
// every missing or mistyped key. References to scene objects, components and assets go through a Context.
#include <charconv>
#include <functional>
#include <limits>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/serial/Json.h"

namespace engine::serial {

// Turns references into JSON and back; templates, scenes and clones each supply their own.
class Context {
public:
    virtual ~Context() = default;
    // Null by default, in both directions: without a tree to search, a reference to a live object
    // cannot be expressed.
    virtual Json DescribeObject(const Object* target) { (void)target; return nullptr; }
    virtual Object* ResolveObject(const Json& reference) { (void)reference; return nullptr; }
    virtual Json DescribeAsset(const Object* asset, const std::string& kind);
    virtual std::shared_ptr<Object> ResolveAsset(const Json& reference, const std::string& kind);
};

// Where asset references find their assets when no context says otherwise (the built-in resources).
using AssetResolver = std::function<std::shared_ptr<Object>(const std::string& name, const std::string& kind)>;
void SetAssetResolver(AssetResolver resolver);
std::shared_ptr<Object> ResolveAssetByName(const std::string& name, const std::string& kind);

template <class T, class = void>
struct HasVisitFields : std::false_type {};
// Probes with an int as the visitor. VisitFields is a template returning void, so only its
// declaration is checked and the body is never instantiated with int.
template <class T>
struct HasVisitFields<T, std::void_t<decltype(std::declval<T&>().VisitFields(std::declval<int&>()))>> : std::true_type {};

// The asset kind a shared pointer field asks for: T::KIND when the type declares one.
template <class T, class = void>
struct AssetKindOf {
    // An empty kind is left out of the written reference, and the lookup then receives an empty
    // string.
    static std::string Name() { return {}; }
};
template <class T>
struct AssetKindOf<T, std::void_t<decltype(T::KIND)>> {
    static std::string Name() { return T::KIND; }
};

Json FloatToJson(float f);

class Writer;
class Reader;

// Declared without a body, so a field of an unsupported type fails to compile. A type must match
// just one of the partial specialisations; having both VisitFields and ValueFields would be
// ambiguous.
template <class T, class = void>
struct Codec; // specialised below

template <class T>
Json WriteValue(const T& value, Context* ctx) {
    return Codec<T>::Write(value, ctx);
}
template <class T>
void ReadValue(const Json& j, T& value, Context* ctx) {
    Codec<T>::Read(j, value, ctx);
}

class Writer {
public:
    Writer(Json& out, Context* ctx) : m_out(out), m_ctx(ctx) {
        // Anything but an object is replaced by an empty one; an object keeps the keys it already
        // has, and fields of the same name overwrite them.
        if (!m_out.is_object()) m_out = Json::object();
    }
    template <class T>
    void operator()(const char* name, T& field) {
        m_out[name] = WriteValue(static_cast<const T&>(field), m_ctx);
    }
    // Accepts temporaries and const values, which the overload above cannot take as computed
    // results. The Reader has a matching overload, so one field list can serve both.
    template <class T>
    void operator()(const char* name, const T& field) {
        m_out[name] = WriteValue(field, m_ctx);
    }

private:
    Json& m_out;
    Context* m_ctx;
};

class Reader {
public:
    // Keeps only a reference to the JSON, which must outlive the Reader.
    Reader(const Json& in, Context* ctx) : m_in(in), m_ctx(ctx) {}
    template <class T>
    void operator()(const char* name, T& field) {
        // A missing key leaves the field untouched, so whatever the object held before reading
        // acts as its default.
        if (!m_in.is_object()) return;
        auto it = m_in.find(name);
        if (it != m_in.end()) ReadValue(*it, field, m_ctx);
    }
    template <class T>
    void operator()(const char*, const T&) {} // read-only views are written, never read

private:
    const Json& m_in;
    Context* m_ctx;
};

// ---- codecs ----

template <>
struct Codec<bool> {
    static Json Write(bool v, Context*) { return v; }
    // Integers are accepted too, any value but 0 meaning true. Texts, fractions and null leave the
    // field as it was.
    static void Read(const Json& j, bool& v, Context*) {
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_integer()) v = j.get<long long>() != 0;
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Json Write(T v, Context*) { return v; }
    static void Read(const Json& j, T& v, Context*) {
        if (j.is_number_integer() || j.is_number_unsigned()) {
            if constexpr (std::is_signed_v<T>) {
                // Compared in the wide type before narrowing: for an 8-bit signed field 127 is
                // stored, while 200 is out of range and keeps the old value instead of turning
                // into -56.
                long long x = j.get<long long>();
                if (x >= static_cast<long long>(std::numeric_limits<T>::min()) &&
                    x <= static_cast<long long>(std::numeric_limits<T>::max()))
                    v = static_cast<T>(x);
            } else {
                // The sign is checked before the unsigned conversion, which would turn -1 into a
                // huge number.
                if (j.is_number_unsigned() || j.get<long long>() >= 0) {
                    unsigned long long x = j.get<unsigned long long>();
                    if (x <= static_cast<unsigned long long>(std::numeric_limits<T>::max())) v = static_cast<T>(x);
                }
            }
        } else if (j.is_number_float()) {
            // Numbers written with a fraction part count when they are whole: 3.0 is read as 3,
            // while 3.5 leaves the field alone.
            double d = j.get<double>();
            if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                d <= static_cast<double>(std::numeric_limits<T>::max()))
                v = static_cast<T>(d);
        }
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Json Write(T v, Context*) {
        // Floats take the short decimal form. For the wider types NaN and infinity become 0, as
        // they do for floats.
        if constexpr (std::is_same_v<T, float>) return FloatToJson(v);
        else return std::isfinite(v) ? Json(v) : Json(0.0);
    }
    static void Read(const Json& j, T& v, Context*) {
        if (j.is_number()) v = static_cast<T>(j.get<double>());
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static Json Write(T v, Context*) { return static_cast<long long>(static_cast<U>(v)); }
    static void Read(const Json& j, T& v, Context* c) {
        // Starts from the current value, so a number the underlying type refuses leaves the enum
        // unchanged. Whether the number names an enumerator is not checked.
        U u = static_cast<U>(v);
        Codec<U>::Read(j, u, c);
        v = static_cast<T>(u);
    }
};

template <>
struct Codec<std::string> {
    static Json Write(const std::string& v, Context*) { return v; }
    static void Read(const Json& j, std::string& v, Context*) {
        if (j.is_string()) v = j.get<std::string>();
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static Json Write(const std::vector<T>& v, Context* c) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(WriteValue(e, c));
        return a;
    }
    static void Read(const Json& j, std::vector<T>& v, Context* c) {
        if (!j.is_array()) return;
        // Read into a fresh vector and then swapped in whole, so old elements are not merged with
        // new ones, and a value that is not an array leaves the field alone.
        std::vector<T> out;
        out.reserve(j.size());
        for (const auto& e : j) {
            // An element of the wrong type keeps its default but still takes its place: [1, "x",
            // 3] read as integers gives 1, 0, 3, so positions stay aligned.
            T item{};
            ReadValue(e, item, c);
            out.push_back(std::move(item));
        }
        v = std::move(out);
    }
};

template <class T>
struct Codec<std::map<std::string, T>> {
    static Json Write(const std::map<std::string, T>& v, Context* c) {
        Json o = Json::object();
        for (const auto& [k, e] : v) o[k] = WriteValue(e, c);
        return o;
    }
    static void Read(const Json& j, std::map<std::string, T>& v, Context* c) {
        if (!j.is_object()) return;
        // The new map replaces the old one entirely; keys absent from the JSON disappear.
        std::map<std::string, T> out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            T item{};
            ReadValue(it.value(), item, c);
            out.emplace(it.key(), std::move(item));
        }
        v = std::move(out);
    }
};

template <class T>
struct Codec<std::optional<T>> {
    static Json Write(const std::optional<T>& v, Context* c) { return v ? WriteValue(*v, c) : Json(nullptr); }
    static void Read(const Json& j, std::optional<T>& v, Context* c) {
        // Null clears the value, whereas a missing key never gets here and leaves it as it was.
        if (j.is_null()) {
            v.reset();
            return;
        }
        // Parts missing from the JSON take the defaults of a new T, not those of the value held
        // before.
        T item{};
        ReadValue(j, item, c);
        v = std::move(item);
    }
};

template <class T>
struct Codec<T, std::enable_if_t<HasVisitFields<T>::value>> {
    static Json Write(const T& v, Context* c) {
        Json o = Json::object();
        Writer w(o, c);
        // VisitFields is not const because reading uses it as well. The Writer only looks at the
        // fields, so the cast holds as long as the field list itself changes nothing.
        const_cast<T&>(v).VisitFields(w);
        return o;
    }
    static void Read(const Json& j, T& v, Context* c) {
        if (!j.is_object()) return;
        Reader r(j, c);
        v.VisitFields(r);
    }
};

// Small value types as objects of their fields: a type lists them once here.
template <class T>
struct ValueFields;
template <>
struct ValueFields<Vector2> {
    template <class V>
    static void Visit(Vector2& x, V& v) { v("x", x.x); v("y", x.y); }
};
template <>
struct ValueFields<Vector3> {
    template <class V>
    static void Visit(Vector3& x, V& v) { v("x", x.x); v("y", x.y); v("z", x.z); }
};
template <>
struct ValueFields<Vector4> {
    template <class V>
    static void Visit(Vector4& x, V& v) { v("x", x.x); v("y", x.y); v("z", x.z); v("w", x.w); }
};
template <>
struct ValueFields<Quaternion> {
    template <class V>
    static void Visit(Quaternion& x, V& v) { v("x", x.x); v("y", x.y); v("z", x.z); v("w", x.w); }
};
template <>
struct ValueFields<Color> {
    template <class V>
    static void Visit(Color& x, V& v) { v("r", x.r); v("g", x.g); v("b", x.b); v("a", x.a); }
};
template <>
struct ValueFields<Rect> {
    template <class V>
    static void Visit(Rect& x, V& v) { v("x", x.x); v("y", x.y); v("width", x.width); v("height", x.height); }
};

// Chosen for types that have a ValueFields specialisation; for others that template is incomplete,
// and this codec drops out. Reading a partial object such as {"x": 5} into a Vector2 of (1, 2)
// gives (5, 2).
template <class T>
struct Codec<T, std::void_t<decltype(ValueFields<T>::template Visit<Reader>)>> {
    static Json Write(const T& value, Context* c) {
        Json o = Json::object();
        Writer w(o, c);
        // Visit takes a non-const reference, so a copy is handed over rather than casting const
        // away.
        T copy = value;
        ValueFields<T>::Visit(copy, w);
        return o;
    }
    static void Read(const Json& j, T& value, Context* c) {
        if (!j.is_object()) return;
        Reader r(j, c);
        ValueFields<T>::Visit(value, r);
    }
};

// References to live objects (scene objects and components) inside a template or scene.
template <class T>
struct Codec<Ref<T>> {
    // Without a context the reference is written as null, since only a context knows how to name a
    // live object.
    static Json Write(const Ref<T>& v, Context* c) { return (c && v) ? c->DescribeObject(v.Get()) : Json(nullptr); }
    static void Read(const Json& j, Ref<T>& v, Context* c) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        // Without a context the field keeps its value. With one, a reference that is not found or
        // names an object of another type becomes null.
        if (!c) return;
        v = Ref<T>(dynamic_cast<T*>(c->ResolveObject(j)));
    }
};

// References to shared assets, by name and kind.
template <class T>
struct Codec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static Json Write(const std::shared_ptr<T>& v, Context* c) {
        if (!v) return nullptr;
        // A plain Context stands in when none is given, so assets are still written and found by
        // name.
        Context fallback;
        return (c ? c : &fallback)->DescribeAsset(v.get(), AssetKindOf<T>::Name());
    }
    static void Read(const Json& j, std::shared_ptr<T>& v, Context* c) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        Context fallback;
        // The cast gives null when the asset found is not a T, and the field is then emptied
        // rather than kept.
        v = std::dynamic_pointer_cast<T>((c ? c : &fallback)->ResolveAsset(j, AssetKindOf<T>::Name()));
    }
};

// ---- records ----

template <class T>
Json ToJson(const T& record, Context* ctx = nullptr) {
    return WriteValue(record, ctx);
}
template <class T>
void FromJson(const Json& j, T& record, Context* ctx = nullptr) {
    ReadValue(j, record, ctx);
}

// UTF-8 text without a byte-order mark; indent -1 writes one line.
std::string DumpText(const Json& j, int indent = -1);
// Parses text (a leading byte-order mark is skipped); nullopt and an error text on bad input.
std::optional<Json> ParseText(std::string_view text, std::string* error = nullptr);

template <class T>
std::string ToText(const T& record, int indent = -1) {
    // No context is passed, so Ref fields come out as null; records holding them need ToJson with
    // a context.
    return DumpText(ToJson(record), indent);
}
template <class T>
bool FromText(std::string_view text, T& record, std::string* error = nullptr) {
    auto j = ParseText(text, error);
    // Only text that does not parse counts as failure, and the record is then untouched. Valid
    // JSON with missing or mistyped fields still returns true.
    if (!j) return false;
    FromJson(*j, record);
    return true;
}

} // namespace engine::serial
