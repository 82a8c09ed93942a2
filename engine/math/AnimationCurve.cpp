/*
 * Evaluates a float curve over time and edits its keys. The binary searches and the division by
 * segment length rely on the keys being sorted with no two sharing a time, so SetKeys establishes
 * that order and the other edits preserve it. Evaluate handles the trivial cases, WrapTime brings
 * the time into the key range, and EvaluateInside finds the segment and blends its two keys.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

bool EarlierThan(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero in the slope, so a single key holding valueStart is
    // returned and valueEnd is dropped.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, slope), Keyframe(timeEnd, valueEnd, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, 0.0f), Keyframe(timeEnd, valueEnd, 0.0f, 0.0f)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, value)});
    return AnimationCurve({Keyframe(timeStart, value, 0.0f, 0.0f), Keyframe(timeEnd, value, 0.0f, 0.0f)});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // Sorting must come first, because std::unique only drops adjacent duplicates; stability keeps
    // keys of equal time in input order, so the earliest given survives.
    std::stable_sort(keys.begin(), keys.end(), EarlierThan);
    keys.erase(std::unique(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
               keys.end());
    m_keys = std::move(keys);
}

const Keyframe& AnimationCurve::At(int index) const {
    if (index < 0 || index >= length()) throw std::out_of_range("Curve key index out of range");
    return m_keys[static_cast<size_t>(index)];
}

const Keyframe& AnimationCurve::operator[](int index) const { return At(index); }

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key, EarlierThan);
    if (at != m_keys.end() && at->time == key.time) return -1;
    at = m_keys.insert(at, key);
    return static_cast<int>(at - m_keys.begin());
}

int AnimationCurve::AddKey(float time, float value) {
    int index = AddKey(Keyframe(time, value));
    // On a refused key the curve is untouched, and going on would index m_keys with -1.
    if (index < 0) return index;
    const Keyframe* previous = index > 0 ? &m_keys[static_cast<size_t>(index - 1)] : nullptr;
    const Keyframe* next = index + 1 < length() ? &m_keys[static_cast<size_t>(index + 1)] : nullptr;
    float slope = 0.0f;
    // Between two keys the slope ignores the new value: adding (1, 3) between (0, 0) and (2, 4)
    // gives 4 / 2 = 2. The neighbours' own tangents are not changed.
    if (previous && next)
        slope = (next->value - previous->value) / (next->time - previous->time);
    else if (previous)
        slope = (value - previous->value) / (time - previous->time);
    else if (next)
        slope = (next->value - value) / (next->time - time);
    Keyframe& added = m_keys[static_cast<size_t>(index)];
    added.inTangent = slope;
    added.outTangent = slope;
    return index;
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    Keyframe old = At(index);
    // Copied before the erase, since key may refer to an element of m_keys that the erase would
    // shift or destroy.
    Keyframe moved = key;
    m_keys.erase(m_keys.begin() + index);
    bool clash = std::any_of(m_keys.begin(), m_keys.end(), [&](const Keyframe& k) { return k.time == moved.time; });
    // The old time was freed by the erase, so AddKey cannot refuse the key and lose it.
    if (clash) moved.time = old.time;
    return AddKey(moved);
}

void AnimationCurve::RemoveKey(int index) {
    // Called only for its range check, which throws before anything is erased.
    At(index);
    m_keys.erase(m_keys.begin() + index);
}

float AnimationCurve::WrapTime(float time) const {
    float first = m_keys.front().time;
    float last = m_keys.back().time;
    if (time >= first && time <= last) return time;
    float span = last - first;
    WrapMode mode = time < first ? preWrapMode : postWrapMode;
    switch (mode) {
        // With keys from 0 to 2, time 5 loops to 1. A time exactly on the last key has already
        // returned above and does not jump back to the first.
        case WrapMode::Loop: return first + Mathf::Repeat(time - first, span);
        case WrapMode::PingPong: return first + Mathf::PingPong(time - first, span);
        default: return Mathf::Clamp(time, first, last);
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) return 0.0f;
    // NaN fails every comparison, so it is caught before wrapping and searching.
    if (m_keys.size() == 1 || std::isnan(time)) return m_keys.front().value;
    return EvaluateInside(WrapTime(time));
}

float AnimationCurve::EvaluateInside(float time) const {
    // The segment whose end is the first key after time; time on the last key lands in the last segment.
    auto after = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    if (after == m_keys.begin()) return m_keys.front().value;
    // upper_bound steps past a key equal to time, so the last key's own time ends here, before
    // after is dereferenced.
    if (after == m_keys.end()) return m_keys.back().value;
    const Keyframe& k0 = *(after - 1);
    const Keyframe& k1 = *after;
    float dt = k1.time - k0.time;
    float m0 = k0.outTangent;
    float m1 = k1.inTangent;
    // A non-finite tangent on either side makes the segment a step that holds k0 until k1's time.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;
    float s = (time - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt. Keys (0,
    // 0) and (2, 4) with slopes of 2 give, at time 1, 0.5 + 2 - 0.5 = 2.
    return h00 * k0.value + h10 * dt * m0 + h01 * k1.value + h11 * dt * m1;
}

} // namespace engine
