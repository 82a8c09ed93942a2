/*
 * Builds the slider tween that both the launch screen and the loading presenter use for their
 * bars.
 */
#include "shell/scenes/SliderProgress.h"

#include "engine/scene/Ref.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Slider.h"

engine::TweenPtr TweenSliderTo(engine::Slider* bar, float p, float seconds) {
    engine::Ref<engine::Slider> barRef(bar);
    // Getter and setter test the reference at each call, because the tween may outlive the slider.
    return engine::Tweens::To<float>([barRef] { return barRef ? barRef->value() : 0.0f; },
                                     [barRef](float v) {
                                         if (barRef) barRef->SetValue(v);
                                     },
                                     p, seconds)
        ->SetTarget(bar);
}
