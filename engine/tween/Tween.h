#pragma once
// A value animated over time on the frame clock: settings, callbacks, playback control and state.
//
// A tween is made by the Tweens facade, plays at once and is advanced by the frame loop's Update pass
// (scaled time unless SetUpdate(true)). It starts after its delay: that is when it reads its start value
// and calls OnStart. When it completes it calls OnComplete and, unless SetAutoKill(false), is killed.
// Settings return the tween itself so that they chain:
//
//   Tweens::DoScale(button, 0.8f, 0.1f)->SetEase(Ease::InBack)->SetId("press");
//
// Callbacks that throw are logged; the frame and the other tweens go on.
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "engine/lua/BindFwd.h"
#include "engine/math/AnimationCurve.h"
#include "engine/runtime/AsyncOperation.h"
#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenId.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Tween;
class Sequence;
class TweenCompletion;
using TweenPtr = std::shared_ptr<Tween>;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;

    virtual ~Tween();
    static void Bind(engine::lua::ClassBuilder<Tween>& c);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- settings ----
    TweenPtr SetEase(Ease ease);
    TweenPtr SetEase(Ease ease, float overshootOrAmplitude, float period = EaseFunction::DEFAULT_PERIOD);
    // The curve's value over the time 0..1 is the eased position.
    TweenPtr SetEase(AnimationCurve curve);
    TweenPtr SetDelay(float seconds);
    // loops -1 repeats for ever; 0 counts as 1.
    TweenPtr SetLoops(int loops, LoopType loopType = LoopType::Restart);
    TweenPtr SetId(TweenId id);
    // What Tweens::Kill(target) and IsTweening(target) find the tween by; shortcuts set it to the object
    // they animate. While the target is alive the tween runs; once it is destroyed the tween is killed.
    TweenPtr SetTarget(const Object* target);
    // True: the tween runs on unscaled time, unaffected by the time scale.
    TweenPtr SetUpdate(bool ignoreTimeScale);
    TweenPtr SetAutoKill(bool autoKill);
    // The end value is taken as a change from the start value.
    TweenPtr SetRelative(bool relative = true);
    // Turns the tween around: the target jumps to the given value now and tweens back to its current one.
    TweenPtr From();

    TweenPtr OnStart(Callback callback);
    TweenPtr OnUpdate(Callback callback);
    TweenPtr OnStepComplete(Callback callback);
    TweenPtr OnComplete(Callback callback);
    TweenPtr OnKill(Callback callback);

    // ---- control ----
    void Play();
    void Pause();
    void TogglePause();
    // Jumps to the end, calling what it passes (OnStart, OnStepComplete, OnComplete); a tween with endless
    // loops ends at the end of its current loop. Kills the tween unless auto-kill is off.
    void Complete();
    // Stops the tween for good (after completing it when asked) and calls OnKill.
    void Kill(bool complete = false);
    // Back to the start values and playing again; the start values read the first time are kept.
    void Restart(bool includeDelay = true);
    // Back to the start values, paused.
    void Rewind(bool includeDelay = true);
    // Moves the playhead to the given time after the delay (loops included), calling what it passes.
    void Goto(float seconds, bool andPlay = false);

    // ---- state ----
    bool IsActive() const { return !m_killed; }
    bool IsPlaying() const { return !m_killed && m_playing && !m_complete; }
    bool IsComplete() const { return m_complete; }
    bool IsStarted() const { return m_started; }
    bool IsInSequence() const { return m_sequence != nullptr; }
    // Without the delay; infinite when the loops are endless and includeLoops is set.
    float Duration(bool includeLoops = true) const;
    // Time played after the delay.
    float Elapsed(bool includeLoops = true) const;
    float ElapsedPercentage(bool includeLoops = true) const;
    int CompletedLoops() const { return m_completedLoops; }
    float delay() const { return m_delay; }
    int loops() const { return m_loops; }
    LoopType loopType() const { return m_loopType; }
    Ease ease() const { return m_ease; }
    const TweenId& id() const { return m_id; }
    const Object* target() const { return m_target; }
    bool ignoreTimeScale() const { return m_ignoreTimeScale; }
    bool autoKill() const { return m_autoKill; }
    bool isRelative() const { return m_relative; }
    bool isFrom() const { return m_from; }
    // True once the target given to SetTarget has been destroyed.
    bool IsTargetGone() const { return m_targetLife && !m_targetLife->alive; }

    // Done when the tween completes or is killed, so a routine can `co_await tween->WaitForCompletion()`.
    std::shared_ptr<AsyncOperation> WaitForCompletion();

    static constexpr float INFINITE_DURATION = std::numeric_limits<float>::infinity();

protected:
    explicit Tween(float duration);

    // Reads the start value; called once, when the tween first starts (or by From).
    virtual void Startup() {}
    // Shows the tween at an eased position (0 start, 1 end; eases may overshoot) in the given loop.
    virtual void Apply(float easedPosition, int loopIndex) = 0;
    // From(): jump to the given value now and take the current one as the end.
    virtual void SetupFrom() {}
    // After the tween has been killed, before OnKill: a sequence kills its items here.
    virtual void OnKilled() {}
    // Drops the callbacks (and what they hold) of a killed tween once the frame loop lets go of it, so that a
    // script callback holding its own tween does not keep both alive for the interpreter's life.
    virtual void ReleaseCallbacks();
    // For a sequence: lengthens the tween as items are added.
    void SetDuration(float duration) { m_duration = duration; }
    float duration() const { return m_duration; }
    // Where the playhead is, delay included; what a sequence compares when it renders its items.
    double position() const { return m_position; }
    // Runs a callback, logging what it throws.
    static void Fire(const Callback& callback, const char* what);

private:
    friend class TweenManager;
    friend class Sequence;

    // Advances the playhead by dt, as the frame loop does.
    void Advance(double dt);
    // Puts the playhead at t (delay included) and shows the tween there.
    void SetTime(double t, bool fireCallbacks);
    double FullDuration() const; // delay plus all loops; infinite for endless loops
    int EffectiveLoops() const;  // -1 for endless
    float EasedAt(float normalizedTime) const;
    // Killed because its target is gone: OnKill runs, nothing is completed.
    void KillForGoneTarget();
    void FinishCompletion();

    float m_duration = 0.0f;
    float m_delay = 0.0f;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;
    Ease m_ease = Ease::OutQuad;
    float m_overshoot = EaseFunction::DEFAULT_OVERSHOOT;
    float m_period = EaseFunction::DEFAULT_PERIOD;
    std::optional<AnimationCurve> m_curve;
    TweenId m_id;
    const Object* m_target = nullptr;
    std::shared_ptr<ObjectLife> m_targetLife;
    bool m_ignoreTimeScale = false;
    bool m_autoKill = true;
    bool m_relative = false;
    bool m_from = false;

    Callback m_onStart, m_onUpdate, m_onStepComplete, m_onComplete, m_onKill;

    double m_position = 0.0; // delay included
    int m_completedLoops = 0;
    int m_appliedLoop = -1;
    bool m_playing = true;
    bool m_started = false;
    bool m_complete = false;
    bool m_killed = false;
    Sequence* m_sequence = nullptr; // the sequence that owns and drives this tween
    std::shared_ptr<TweenCompletion> m_completion;
};

} // namespace engine
