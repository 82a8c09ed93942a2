// The script face of Mathf, Random and the animation curves.
#include "engine/lua/ClassBuilder.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Keyframe.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

namespace engine {

// lua::Overload names one function out of a set that shares a name, where a plain &Mathf::Min
// would be ambiguous. A new overload in Mathf therefore needs its own entry here before scripts
// can reach it.
void Mathf::Bind(lua::ClassBuilder<Mathf>& c) {
    c.Constant("PI", PI);
    c.Constant("Infinity", Infinity);
    c.Constant("NegativeInfinity", NegativeInfinity);
    c.Constant("Deg2Rad", Deg2Rad);
    c.Constant("Rad2Deg", Rad2Deg);
    c.Constant("Epsilon", Epsilon);
    // Integer arguments keep the integer forms, as in C++.
    c.Static("Abs", lua::Overload<int(int)>(&Mathf::Abs));
    // This form alone would lose large integers: 16777217 has no exact float and would become
    // 16777216.
    c.Static("Abs", lua::Overload<float(float)>(&Mathf::Abs));
    c.Static("Min", lua::Overload<int(int, int)>(&Mathf::Min));
    c.Static("Min", lua::Overload<float(float, float)>(&Mathf::Min));
    // The span views the vector for the length of the call, and an empty list gives 0.
    c.Static("Min", [](const std::vector<float>& values) { return Mathf::Min(std::span<const float>(values)); });
    c.Static("Max", lua::Overload<int(int, int)>(&Mathf::Max));
    c.Static("Max", lua::Overload<float(float, float)>(&Mathf::Max));
    c.Static("Max", [](const std::vector<float>& values) { return Mathf::Max(std::span<const float>(values)); });
    c.Static("Clamp", lua::Overload<int(int, int, int)>(&Mathf::Clamp));
    c.Static("Clamp", lua::Overload<float(float, float, float)>(&Mathf::Clamp));
    c.Static("Clamp01", &Mathf::Clamp01);
    c.Static("Lerp", &Mathf::Lerp);
    c.Static("LerpUnclamped", &Mathf::LerpUnclamped);
    c.Static("InverseLerp", &Mathf::InverseLerp);
    // Negative input wraps upwards, so Repeat(-1, 3) is 2. PingPong(4, 3) is also 2, on the way
    // back down from 3.
    c.Static("Repeat", &Mathf::Repeat);
    c.Static("PingPong", &Mathf::PingPong);
    c.Static("DeltaAngle", &Mathf::DeltaAngle);
    c.Static("LerpAngle", &Mathf::LerpAngle);
    c.Static("MoveTowards", &Mathf::MoveTowards);
    c.Static("MoveTowardsAngle", &Mathf::MoveTowardsAngle);
    c.Static("SmoothStep", &Mathf::SmoothStep);
    // The velocity goes in and comes back: (value, velocity).
    c.Static("SmoothDamp", [](float current, float target, float velocity, float smoothTime, float maxSpeed,
                              float deltaTime) {
        // SmoothDamp updates velocity through a reference, here to the lambda's own copy. The
        // script has to keep the second result and pass it to the next call, or the motion loses
        // its momentum.
        float value = Mathf::SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
        return std::make_tuple(value, velocity);
    });
    c.Static("SmoothDampAngle", [](float current, float target, float velocity, float smoothTime, float maxSpeed,
                                   float deltaTime) {
        // The value is not wrapped to 0..360: going from 350 to 10 aims at 370.
        float value = Mathf::SmoothDampAngle(current, target, velocity, smoothTime, maxSpeed, deltaTime);
        return std::make_tuple(value, velocity);
    });
    c.Static("Approximately", &Mathf::Approximately);
    c.Static("Sign", &Mathf::Sign);
    // Gives a float, where RoundToInt gives an int; both send 2.5 to 2 and 3.5 to 4.
    c.Static("Round", &Mathf::Round);
    c.Static("Floor", &Mathf::Floor);
    c.Static("Ceil", &Mathf::Ceil);
    // The three int forms saturate at the int limits: FloorToInt of 3e9 is 2147483647.
    c.Static("RoundToInt", &Mathf::RoundToInt);
    c.Static("FloorToInt", &Mathf::FloorToInt);
    c.Static("CeilToInt", &Mathf::CeilToInt);
    c.Static("Sqrt", &Mathf::Sqrt);
    c.Static("Pow", &Mathf::Pow);
    c.Static("Exp", &Mathf::Exp);
    c.Static("Log", lua::Overload<float(float)>(&Mathf::Log));
    // The second argument is the base: Log(8, 2) is about 3.
    c.Static("Log", lua::Overload<float(float, float)>(&Mathf::Log));
    c.Static("Log10", &Mathf::Log10);
    // Angles are in radians, so degrees are multiplied by Deg2Rad first. Atan2 below takes y
    // before x.
    c.Static("Sin", &Mathf::Sin);
    c.Static("Cos", &Mathf::Cos);
    c.Static("Tan", &Mathf::Tan);
    c.Static("Asin", &Mathf::Asin);
    c.Static("Acos", &Mathf::Acos);
    c.Static("Atan", &Mathf::Atan);
    c.Static("Atan2", &Mathf::Atan2);
    c.Static("IsPowerOfTwo", &Mathf::IsPowerOfTwo);
    c.Static("NextPowerOfTwo", &Mathf::NextPowerOfTwo);
    c.Static("ClosestPowerOfTwo", &Mathf::ClosestPowerOfTwo);
    c.Static("PerlinNoise", &Mathf::PerlinNoise);
}

// Bound as static members without a constructor, so scripts use the class itself rather than an
// instance.
void Random::Bind(lua::ClassBuilder<Random>& c) {
    c.Static("InitState", &Random::InitState);
    // Has a getter and a setter, so a script can keep the state and assign it back later.
    c.StaticProperty("state", &Random::GetState, &Random::SetState);
    // Bound with a getter alone, like the shape and rotation properties below, so scripts cannot
    // assign it.
    c.StaticProperty("value", &Random::value);
    // Integer bounds pick the integer form: max excluded.
    c.Static("Range", lua::Overload<int(int, int)>(&Random::Range));
    // Bounds such as 0.0 and 1.0 belong here. With the integers 0 and 1 the form above leaves 0 as
    // the sole result.
    c.Static("Range", lua::Overload<float(float, float)>(&Random::Range));
    c.StaticProperty("insideUnitCircle", &Random::insideUnitCircle);
    c.StaticProperty("insideUnitSphere", &Random::insideUnitSphere);
    c.StaticProperty("onUnitSphere", &Random::onUnitSphere);
    c.StaticProperty("rotation", &Random::rotation);
    c.StaticProperty("rotationUniform", &Random::rotationUniform);
}

// No constructor is bound, so a script takes a State from Random.state and may then edit its
// fields.
void Random::State::Bind(lua::ClassBuilder<State>& c) {
    c.ValueType();
    c.Field("s0", &State::s0);
    c.Field("s1", &State::s1);
    c.Field("s2", &State::s2);
    c.Field("s3", &State::s3);
}

void Keyframe::Bind(lua::ClassBuilder<Keyframe>& c) {
    c.ValueType();
    c.Constructor<>();
    // Both tangents stay 0, so the slopes at the key are flat.
    c.Constructor<float, float>();
    // The arriving slope comes before the leaving one; swapping them compiles just as well.
    c.Constructor<float, float, float, float>();
    c.Field("time", &Keyframe::time);
    c.Field("value", &Keyframe::value);
    c.Field("inTangent", &Keyframe::inTangent);
    c.Field("outTangent", &Keyframe::outTangent);
    // Exact on all four fields, with no tolerance. Infinite tangents of the same sign compare
    // equal, so step keys can match.
    c.Meta("__eq", [](const Keyframe& a, const Keyframe& b) { return a == b; });
}

// A curve is shared, as scripts hand one curve to several users and edit it in place.
void AnimationCurve::Bind(lua::ClassBuilder<AnimationCurve>& c) {
    // There is no ValueType call before this, which sets the curve apart from Keyframe.
    c.Constructor<>();
    c.Constructor<std::vector<Keyframe>>();
    c.Static("Linear", &AnimationCurve::Linear);
    c.Static("EaseInOut", &AnimationCurve::EaseInOut);
    c.Static("Constant", &AnimationCurve::Constant);
    // Takes values of the WrapMode enum, which AddMathClasses registers.
    c.Field("preWrapMode", &AnimationCurve::preWrapMode);
    c.Field("postWrapMode", &AnimationCurve::postWrapMode);
    c.Property("length", &AnimationCurve::length);
    // Assignment goes through SetKeys rather than straight into a member.
    c.Property("keys", &AnimationCurve::keys, &AnimationCurve::SetKeys);
    // Reading returns a copy of the key, so changing a field of curve[i] leaves the curve as it
    // was. The key has to be assigned back, which calls MoveKey.
    c.Indexer([](const AnimationCurve& curve, int i) { return curve[i]; },
              [](AnimationCurve& curve, int i, const Keyframe& key) { curve.MoveKey(i, key); });
    c.Method("Evaluate", &AnimationCurve::Evaluate);
    c.Method("AddKey", lua::Overload<int(const Keyframe&)>(&AnimationCurve::AddKey));
    c.Method("AddKey", lua::Overload<int(float, float)>(&AnimationCurve::AddKey));
    c.Method("MoveKey", &AnimationCurve::MoveKey);
    c.Method("RemoveKey", &AnimationCurve::RemoveKey);
}

} // namespace engine
