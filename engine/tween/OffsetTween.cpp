/*
 * Moves a vector or a rotation through a list of offsets from its starting value. The shake and
 * punch builders produce such lists, beginning and ending with a zero offset so that the target
 * returns to where it began. Startup must run before Apply, because each step is computed from the
 * captured start and not from the current value. That keeps errors from piling up, but it
 * overwrites changes other code makes meanwhile.
 */
#include "engine/tween/OffsetTween.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A uniform float in [0, 1) built from the generator's raw bits, so a seed gives the same shake everywhere.
float Uniform(std::mt19937& random) { return static_cast<float>(random() >> 8) * (1.0f / 16777216.0f); }

float Range(std::mt19937& random, float min, float max) { return min + (max - min) * Uniform(random); }

// An axis with a strength of exactly zero is frozen; the size of a nonzero strength plays no part
// here.
Vector3 Masked(const Vector3& v, const Vector3& strength) {
    return Vector3(strength.x != 0.0f ? v.x : 0.0f, strength.y != 0.0f ? v.y : 0.0f, strength.z != 0.0f ? v.z : 0.0f);
}

Vector3 RandomDirection(std::mt19937& random, const Vector3& strength) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        Vector3 v(Range(random, -1.0f, 1.0f), Range(random, -1.0f, 1.0f), Range(random, -1.0f, 1.0f));
        v = Masked(v, strength);
        float m = v.Magnitude();
        // Very short draws are rejected, since dividing by a tiny length would magnify rounding
        // errors. The attempt limit keeps the loop from running on.
        if (m > 1e-3f) return v / m;
    }
    // Degenerate draws: take the first axis that may move.
    if (strength.x != 0.0f) return Vector3(1, 0, 0);
    if (strength.y != 0.0f) return Vector3(0, 1, 0);
    return Vector3(0, 0, 1);
}

// Turns `direction` by `degrees` about a random axis perpendicular to it, staying on the movable axes.
Vector3 Deviate(std::mt19937& random, const Vector3& direction, float degrees, const Vector3& strength) {
    if (degrees == 0.0f) return direction;
    Vector3 other = RandomDirection(random, strength);
    // The cross product is perpendicular to direction, and the random second vector makes its
    // angle around direction random.
    Vector3 axis = Vector3::Cross(direction, other);
    // Parallel vectors have no usable cross product. With a single movable axis this is always so,
    // as both point along it, and a fixed slanted vector takes over.
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(direction, Vector3(0.31f, 0.87f, 0.38f));
    if (axis.SqrMagnitude() < 1e-6f) return direction;
    Vector3 turned = Quaternion::AngleAxis(degrees, axis.Normalized()) * direction;
    // The turn can leave the movable axes, so the result is projected back and restored to unit
    // length. With only x movable, a 60 degree turn leaves 0.5 on x, which becomes 1 again.
    turned = Masked(turned, strength);
    float m = turned.Magnitude();
    return m > 1e-3f ? turned / m : direction;
}

} // namespace

OffsetTween::OffsetTween(Getter getter, Setter setter, std::vector<Vector3> offsets, float duration, bool snapping)
    : Tween(duration), m_mode(Mode::Add), m_getter(std::move(getter)), m_setter(std::move(setter)),
      m_offsets(std::move(offsets)), m_snapping(snapping) {}

OffsetTween::OffsetTween(RotationGetter getter, RotationSetter setter, std::vector<Vector3> offsets, float duration)
    : Tween(duration), m_mode(Mode::Rotate), m_rotationGetter(std::move(getter)),
      m_rotationSetter(std::move(setter)), m_offsets(std::move(offsets)) {}

std::vector<Vector3> OffsetTween::ShakeOffsets(std::mt19937& random, float duration, const Vector3& strength,
                                               int vibrato, float randomness, bool fadeOut) {
    // Vibrato counts offsets per second: 10 over 0.5 seconds gives 5. Negative inputs count as 0,
    // and at least 2 offsets are made.
    int count = std::max(2, static_cast<int>(static_cast<float>(std::max(0, vibrato)) * std::max(0.0f, duration)));
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    std::vector<Vector3> out;
    out.reserve(count + 2);
    out.push_back(Vector3::zero);
    // Without strength there is no direction to pick. Two zero points are enough for OffsetAt to
    // interpolate between.
    if (strength.SqrMagnitude() == 0.0f) {
        out.push_back(Vector3::zero);
        return out;
    }
    Vector3 direction = RandomDirection(random, strength);
    for (int i = 0; i < count; ++i) {
        // Each offset swings to the opposite side of the last and then deviates by up to
        // randomness degrees. A randomness of 0 shakes back and forth along one line.
        if (i > 0) direction = Deviate(random, -direction, Range(random, -randomness, randomness), strength);
        // With 5 offsets the fade goes 1, 0.8, 0.6, 0.4, 0.2, and the closing zero finishes it.
        float decay = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count) : 1.0f;
        out.push_back(Vector3::Scale(direction, strength) * decay);
    }
    out.push_back(Vector3::zero);
    return out;
}

std::vector<Vector3> OffsetTween::PunchOffsets(float duration, const Vector3& punch, int vibrato, float elasticity) {
    int count = std::max(2, static_cast<int>(static_cast<float>(std::max(0, vibrato)) * std::max(0.0f, duration)));
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    std::vector<Vector3> out;
    out.reserve(count + 2);
    out.push_back(Vector3::zero);
    // Even steps go along the punch and odd ones swing back, scaled by elasticity. With count 4
    // and elasticity 0.5 the factors are 1, -0.375, 0.5, -0.125; an elasticity of 0 never passes
    // behind the start.
    for (int i = 0; i < count; ++i) {
        float decay = 1.0f - static_cast<float>(i) / static_cast<float>(count);
        float side = (i % 2 == 0) ? 1.0f : -elasticity;
        out.push_back(punch * (decay * side));
    }
    out.push_back(Vector3::zero);
    return out;
}

// Without a getter the start falls back to zero or to the identity rotation.
void OffsetTween::Startup() {
    if (m_mode == Mode::Add)
        m_startVector = m_getter ? m_getter() : Vector3::zero;
    else
        m_startRotation = m_rotationGetter ? m_rotationGetter() : Quaternion::identity;
}

Vector3 OffsetTween::OffsetAt(float eased) const {
    if (m_offsets.size() < 2) return Vector3::zero;
    // The offsets are evenly spaced over eased time. Five points make four segments, so eased 0.4
    // gives 1.6: 60% of the way from point 1 to point 2. The clamp stops an overshooting ease at
    // the ends of the list.
    float t = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(m_offsets.size() - 1);
    auto i = static_cast<std::size_t>(std::floor(t));
    // At eased 1 the index is the last point, which has no next one to interpolate towards.
    if (i >= m_offsets.size() - 1) return m_offsets.back();
    return Vector3::LerpUnclamped(m_offsets[i], m_offsets[i + 1], t - static_cast<float>(i));
}

// The loop index is ignored, so every loop plays the same offsets from the same start.
void OffsetTween::Apply(float eased, int) {
    Vector3 offset = OffsetAt(eased);
    if (m_mode == Mode::Add) {
        if (!m_setter) return;
        Vector3 v = m_startVector + offset;
        if (m_snapping) v = Vector3(std::round(v.x), std::round(v.y), std::round(v.z));
        m_setter(v);
    } else if (m_rotationSetter) {
        // The offset is read as Euler angles and multiplied on the right, so it turns about the
        // start rotation's own axes.
        m_rotationSetter(m_startRotation * Quaternion::Euler(offset));
    }
}

} // namespace engine
