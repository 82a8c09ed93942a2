// The tween object as scripts see it: chained settings, callbacks taking Lua functions, control and state.
// A Lua callback that raises is logged like any failing callback; once its interpreter is closed it does
// nothing.
#include <optional>
#include <string>

#include "engine/lua/ClassBuilder.h"
#include "engine/tween/Tween.h"

namespace engine {

// Scripts see the tween through member pointers where the C++ signature fits as it stands, and
// through lambdas elsewhere. A member pointer carries no default arguments and cannot pick between
// overloads, so a lambda takes std::optional for what a script may leave out and fills in the
// value itself.
void Tween::Bind(lua::ClassBuilder<Tween>& c) {
    using OptBool = std::optional<bool>;
    c.Method("SetEase", [](Tween& t, Ease ease) { return t.SetEase(ease); });
    // The overshoot or amplitude is required here, which sets this form apart from the plain one
    // above. With the period left out, SetEase(ease, 2) passes 2 and DEFAULT_PERIOD.
    c.Method("SetEase", [](Tween& t, Ease ease, float overshootOrAmplitude, std::optional<float> period) {
        return t.SetEase(ease, overshootOrAmplitude, period.value_or(EaseFunction::DEFAULT_PERIOD));
    });
    c.Method("SetEase", [](Tween& t, AnimationCurve curve) { return t.SetEase(std::move(curve)); });
    c.Method("SetDelay", &Tween::SetDelay);
    // SetLoops(3) alone passes LoopType::Restart, so each loop begins from the start value again.
    c.Method("SetLoops", [](Tween& t, int loops, std::optional<LoopType> type) {
        return t.SetLoops(loops, type.value_or(LoopType::Restart));
    });
    // Numbers and texts need separate forms because TweenId remembers which kind it holds. A tween
    // tagged with 1 is not found by "1", so scripts must look it up with the kind they tagged it
    // with.
    c.Method("SetId", [](Tween& t, int id) { return t.SetId(TweenId(id)); });
    c.Method("SetId", [](Tween& t, const std::string& id) { return t.SetId(TweenId(id)); });
    c.Method("SetTarget", &Tween::SetTarget);
    c.Method("SetUpdate", &Tween::SetUpdate);
    // Called without an argument this turns auto-kill on; a script has to pass false to keep a
    // completed tween alive.
    c.Method("SetAutoKill", [](Tween& t, OptBool autoKill) { return t.SetAutoKill(autoKill.value_or(true)); });
    c.Method("SetRelative", [](Tween& t, OptBool relative) { return t.SetRelative(relative.value_or(true)); });
    c.Method("From", &Tween::From);

    c.Method("OnStart", &Tween::OnStart);
    c.Method("OnUpdate", &Tween::OnUpdate);
    c.Method("OnStepComplete", &Tween::OnStepComplete);
    c.Method("OnComplete", &Tween::OnComplete);
    c.Method("OnKill", &Tween::OnKill);

    c.Method("Play", &Tween::Play);
    c.Method("Pause", &Tween::Pause);
    c.Method("TogglePause", &Tween::TogglePause);
    c.Method("Complete", &Tween::Complete);
    // The default is false here, unlike the flags of Restart and Rewind below, so completing on a
    // kill has to be asked for.
    c.Method("Kill", [](Tween& t, OptBool complete) { t.Kill(complete.value_or(false)); });
    c.Method("Restart", [](Tween& t, OptBool includeDelay) { t.Restart(includeDelay.value_or(true)); });
    c.Method("Rewind", [](Tween& t, OptBool includeDelay) { t.Rewind(includeDelay.value_or(true)); });
    c.Method("Goto", [](Tween& t, float seconds, OptBool andPlay) { t.Goto(seconds, andPlay.value_or(false)); });

    c.Method("IsActive", &Tween::IsActive);
    c.Method("IsPlaying", &Tween::IsPlaying);
    c.Method("IsComplete", &Tween::IsComplete);
    c.Method("IsStarted", &Tween::IsStarted);
    c.Method("IsInSequence", &Tween::IsInSequence);
    c.Method("Duration", [](const Tween& t, OptBool includeLoops) { return t.Duration(includeLoops.value_or(true)); });
    c.Method("Elapsed", [](const Tween& t, OptBool includeLoops) { return t.Elapsed(includeLoops.value_or(true)); });
    c.Method("ElapsedPercentage",
             [](const Tween& t, OptBool includeLoops) { return t.ElapsedPercentage(includeLoops.value_or(true)); });
    c.Method("CompletedLoops", &Tween::CompletedLoops);
    c.Property("delay", &Tween::delay);
    c.Property("loops", &Tween::loops);
    c.Property("loopType", &Tween::loopType);
    c.Property("ease", &Tween::ease);
    // target() hands out a pointer to const; the cast gives scripts a plain Object*, as the
    // constness belongs to the view of the tween and not to the object.
    c.Property("target", [](const Tween& t) { return const_cast<Object*>(t.target()); });
    c.Property("ignoreTimeScale", &Tween::ignoreTimeScale);
    c.Property("autoKill", &Tween::autoKill);
    c.Property("isRelative", &Tween::isRelative);
    c.Property("isFrom", &Tween::isFrom);
    // An AsyncOperation, done once the tween completes or is killed: a script routine yields it to wait.
    c.Method("WaitForCompletion", &Tween::WaitForCompletion);
}

} // namespace engine
