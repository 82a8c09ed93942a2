/*
 * Holds the record that carries one author-set value into Lua, and teaches the serializer to store
 * animation curves. Injection hands its fields to a visitor by name; a curve is stored through the
 * AnimationCurve codec, which works on a vector of Keyframe, whose own fields the ValueFields
 * specialization lists. Both specializations stand before Injection because they must be declared
 * before anything instantiates them.
 */
#pragma once
// A named value set by a scene's author for a script component; the script receives the record itself under
// `name` and reads the field that matches `valueType`.
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/serial/FieldSerializer.h"
#include "startup/lua/InjectedObject.h"
#include "startup/lua/ValueType.h"

namespace engine::serial {
template <>
struct ValueFields<Keyframe> {
    template <class V>
    static void Visit(Keyframe& k, V& v) {
        v("time", k.time);
        v("value", k.value);
        v("inTangent", k.inTangent);
        v("outTangent", k.outTangent);
    }
};
// A curve as the list of its keys.
template <>
struct Codec<AnimationCurve> {
    static Json Write(const AnimationCurve& curve, Context* c) { return Codec<std::vector<Keyframe>>::Write(curve.keys(), c); }
    // Anything but an array leaves the curve as it was; an array replaces all its keys.
    static void Read(const Json& j, AnimationCurve& curve, Context* c) {
        if (!j.is_array()) return;
        std::vector<Keyframe> keys;
        Codec<std::vector<Keyframe>>::Read(j, keys, c);
        curve.SetKeys(std::move(keys));
    }
};
} // namespace engine::serial

// valueType only tells the reader which field counts; nothing here clears the others when it
// changes.
struct Injection {
    std::string remark;
    std::string name;
    ValueType valueType = ValueType::FloatValue;
    InjectedObject objValue;
    std::vector<InjectedObject> listObjValue;
    std::string strValue;
    int intValue = 0;
    float floatValue = 0.0f;
    engine::Vector2 vec2Value;
    engine::Vector3 vec3Value;
    std::vector<std::string> listStrValue;
    InjectedObject atlasValue;
    engine::AnimationCurve aniCurve;

    // Visits the fields whatever valueType says. The quoted names are the keys a visitor sees, so
    // renaming one breaks the match with data stored under the old name.
    template <class V>
    void VisitFields(V& v) {
        v("remark", remark);
        v("name", name);
        v("valueType", valueType);
        v("objValue", objValue);
        v("listObjValue", listObjValue);
        v("strValue", strValue);
        v("intValue", intValue);
        v("floatValue", floatValue);
        v("vec2Value", vec2Value);
        v("vec3Value", vec3Value);
        v("listStrValue", listStrValue);
        v("atlasValue", atlasValue);
        v("aniCurve", aniCurve);
    }

    static void Bind(engine::lua::ClassBuilder<Injection>& c);
};
