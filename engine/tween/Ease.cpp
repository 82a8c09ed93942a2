/*
 * Maps a tween's normalised time to eased progress and converts curve kinds to and from their
 * names. Evaluate computes the simple curves in place and passes the elastic and bounce kinds to
 * helpers. Nothing keeps state, so a result depends only on the arguments. Time is not clamped on
 * entry, and Back and Elastic curves can leave the 0 to 1 range on the way. The name table is tied
 * to the enum purely by position.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float TWO_PI = 2.0f * PI;

// Four parabolas of equal steepness, each lifted so that they meet at height 1. As n is d squared,
// the first reaches 1 at t = 1/d. For t = 0.5 the second applies: 0.5 - 1.5/2.75 is about -0.0455,
// its square times n is 0.015625, and adding 0.75 gives 0.765625.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The phase shift that makes an elastic curve with amplitude a and period p pass through its end points.
float ElasticShift(float& a, float p) {
    // asin(1/a) exists only for a of at least 1, so smaller amplitudes are raised to 1, where the
    // shift is exactly a quarter period. The amplitude is a reference so that the caller's curve
    // uses the raised value too.
    if (a < 1.0f) {
        a = 1.0f;
        return p / 4.0f;
    }
    return p / TWO_PI * std::asin(1.0f / a);
}

float InElastic(float t, float a, float p) {
    // The ends are returned exactly because the exponential never reaches zero: at t = 0 it would
    // still be 1/1024 of the amplitude.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    if (p == 0.0f) p = 0.3f;
    float s = ElasticShift(a, p);
    // Time now runs from -1 to 0, so the envelope grows from 1/1024 to 1. At 0 the shift makes the
    // sine -1/a, and the negated product is 1.
    t -= 1.0f;
    return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * TWO_PI / p));
}

float OutElastic(float t, float a, float p) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    if (p == 0.0f) p = 0.3f;
    float s = ElasticShift(a, p);
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * TWO_PI / p) + 1.0f;
}

float InOutElastic(float t, float a, float p) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    if (p == 0.0f) p = 0.3f * 1.5f;
    float s = ElasticShift(a, p);
    // Time now runs from -1 to 1, with a growing half and a fading half. Both give 0.5 at 0, so
    // the curve has no jump in the middle.
    t = t * 2.0f - 1.0f;
    if (t < 0.0f) return -0.5f * (a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * TWO_PI / p));
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * TWO_PI / p) * 0.5f + 1.0f;
}

// The order must match the Ease enum, because Name and TryParse use the position as the value. A
// new kind needs its name at the same position and a larger size here.
constexpr std::array<const char*, 33> NAMES = {
    "Unset",     "Linear",     "InSine",       "OutSine",  "InOutSine",  "InQuad",      "OutQuad",
    "InOutQuad", "InCubic",    "OutCubic",     "InOutCubic", "InQuart",  "OutQuart",    "InOutQuart",
    "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",   "OutExpo",    "InOutExpo",   "InCirc",
    "OutCirc",   "InOutCirc",  "InElastic",    "OutElastic", "InOutElastic", "InBack",  "OutBack",
    "InOutBack", "InBounce",   "OutBounce",    "InOutBounce", "Custom",
};

// The casts keep negative char values away from tolower, where they are undefined.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

// s and period are read only by the Back and Elastic kinds; the others ignore them.
float EaseFunction::Evaluate(Ease ease, float t, float s, float period) {
    switch (ease) {
        case Ease::Unset:
        case Ease::Custom:
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * PI / 2.0f);
        case Ease::OutSine: return std::sin(t * PI / 2.0f);
        case Ease::InOutSine: return -0.5f * (std::cos(PI * t) - 1.0f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2.0f);
        case Ease::InOutQuad:
            if (t < 0.5f) return 2.0f * t * t;
            return -2.0f * t * t + 4.0f * t - 1.0f;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1.0f;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            float u = 2.0f * t - 2.0f;
            return 1.0f - 0.5f * u * u * u * u;
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1.0f;
            return u * u * u * u * u + 1.0f;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u * u * u + 1.0f;
        }
        // The formula gives 1/1024 at t = 0, so that end is set by hand; OutExpo has the same gap
        // at t = 1.
        case Ease::InExpo: return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            if (t < 0.5f) return 0.5f * std::pow(2.0f, 10.0f * (2.0f * t - 1.0f));
            return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (2.0f * t - 1.0f)));
        // The max keeps a slightly negative value, from rounding or a t beyond 1, from turning
        // into NaN under the root.
        case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
        case Ease::OutCirc: {
            float u = t - 1.0f;
            return std::sqrt(std::max(0.0f, 1.0f - u * u));
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(std::max(0.0f, 1.0f - 4.0f * t * t)));
            float u = 2.0f * t - 2.0f;
            return 0.5f * (std::sqrt(std::max(0.0f, 1.0f - u * u)) + 1.0f);
        }
        case Ease::InElastic: return InElastic(t, s, period);
        case Ease::OutElastic: return OutElastic(t, s, period);
        case Ease::InOutElastic: return InOutElastic(t, s, period);
        // Dips below zero before rising: with s = 1.70158, t = 0.5 gives 0.25 * (1.35079 -
        // 1.70158), about -0.088.
        case Ease::InBack: return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half of the curve is scaled to half height, which would shrink the overshoot as
            // well. The factor 1.525 makes up for it and keeps the default at about 10%.
            float k = s * 1.525f;
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * (u * u * ((k + 1.0f) * u - k));
            u -= 2.0f;
            return 0.5f * (u * u * ((k + 1.0f) * u + k) + 2.0f);
        }
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            // OutBounce mirrored and squeezed into the first half: t = 0.25 gives (1 - 0.765625) *
            // 0.5, about 0.117.
            if (t < 0.5f) return (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f;
            return OutBounce(2.0f * t - 1.0f) * 0.5f + 0.5f;
    }
    // Reached only by a value outside the enum, such as a cast integer, which is treated as
    // linear.
    return t;
}

std::string EaseFunction::Name(Ease ease) {
    // A negative value becomes huge when cast to unsigned, so the one comparison below rejects
    // both ends.
    auto i = static_cast<std::size_t>(ease);
    return i < NAMES.size() ? NAMES[i] : "Unset";
}

bool EaseFunction::TryParse(std::string_view name, Ease& ease) {
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
        if (EqualsIgnoreCase(name, NAMES[i])) {
            ease = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

} // namespace engine
