#pragma once
// A progress bar's tween: the slider's value to p over the given time, targeted at the slider, so that killing
// the slider's tweens stops it; it does nothing more once the slider is gone.
#include "engine/tween/Tween.h"

namespace engine {
class Slider;
}

engine::TweenPtr TweenSliderTo(engine::Slider* bar, float p, float seconds);
