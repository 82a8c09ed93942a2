#pragma once
// A float function of time drawn through keys with cubic Hermite segments.
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Keyframe.h"
#include "engine/math/WrapMode.h"

namespace engine {

class AnimationCurve {
public:
    static void Bind(engine::lua::ClassBuilder<AnimationCurve>& c);

    AnimationCurve() = default;
    // Keys may come in any order; of keys sharing a time the first is kept.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // Before the first key preWrapMode applies, after the last postWrapMode: Clamp (also Once, Default and
    // ClampForever) holds the end value, Loop repeats, PingPong goes back and forth.
    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    // No keys give 0, one key its value.
    float Evaluate(float time) const;

    // The index of the new key, or -1 when a key already sits at that time. The time-value form gives the key
    // the slope of its neighbours so the curve runs smoothly through it.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value);
    // Replaces the key at index and returns where it ends up in time order. If another key sits at the new time,
    // the moved key keeps its old time. Bad indices throw std::out_of_range.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);

    int length() const { return static_cast<int>(m_keys.size()); }
    const Keyframe& operator[](int index) const;
    const std::vector<Keyframe>& keys() const { return m_keys; }
    void SetKeys(std::vector<Keyframe> keys);

private:
    float EvaluateInside(float time) const;
    float WrapTime(float time) const;
    const Keyframe& At(int index) const;

    std::vector<Keyframe> m_keys; // in time order, no two at the same time
};

} // namespace engine
