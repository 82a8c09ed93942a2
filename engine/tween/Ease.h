#pragma once
// The easing curves tweens map their normalised time through.
#include <string>
#include <string_view>

namespace engine {

enum class Ease {
    Unset = 0,
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Custom, // an AnimationCurve given to the tween
};

struct EaseFunction {
    // How far the Back eases overshoot (about 10%); the Elastic eases read the same parameter as amplitude.
    static constexpr float DEFAULT_OVERSHOOT = 1.70158f;
    // The Elastic eases' period as a share of the duration; 0 picks the usual 0.3 (0.45 for InOut).
    static constexpr float DEFAULT_PERIOD = 0.0f;

    // t is the normalised time in [0, 1]; 0 and 1 map to 0 and 1 for every kind. Unset and Custom are linear.
    static float Evaluate(Ease ease, float t, float overshootOrAmplitude = DEFAULT_OVERSHOOT,
                          float period = DEFAULT_PERIOD);

    static std::string Name(Ease ease);
    // Matches the names above, ignoring case; false leaves ease as it was.
    static bool TryParse(std::string_view name, Ease& ease);
};

} // namespace engine
