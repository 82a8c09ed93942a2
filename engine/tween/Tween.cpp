/*
 * Turns a playhead position, delay included, into a loop number and an eased position, and passes
 * these to the subclass's Apply. Advance, Goto and most of Complete go through SetTime, which
 * starts the tween, fires callbacks and marks completion; Rewind applies the start directly.
 * Callbacks may kill the tween or drop its last outside handle, so playback code holds a reference
 * to itself and tests m_killed again after calling out. Delay, loops and relative mode are fixed
 * once the tween has started.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <utility>

#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenCompletion.h"

namespace engine {
namespace {
// Float frame times add up with drift; a playhead this close to the end counts as there.
constexpr double END_TOLERANCE = 1e-7;

// A plain fluent setter: stores the value and hands the tween back for the next call.
template <class Field, class Value> TweenPtr Chain(Tween& tween, Field& field, Value&& value) {
    field = std::forward<Value>(value);
    // Needs a tween already owned by a shared_ptr, as do the other setters; otherwise
    // shared_from_this throws.
    return tween.shared_from_this();
}
} // namespace

// With 0 as the first argument, std::max turns a NaN duration into 0 as well as a negative one.
Tween::Tween(float duration) : m_duration(std::max(0.0f, duration)) {}

Tween::~Tween() = default;

void Tween::Fire(const Callback& callback, const char* what) {
    if (callback) Runtime::Guard(what, callback);
}

// ---- settings ----

TweenPtr Tween::SetEase(Ease ease) {
    m_ease = ease;
    m_curve.reset();
    // Back to the defaults, so values from an earlier three-argument call do not leak into this
    // ease.
    m_overshoot = EaseFunction::DEFAULT_OVERSHOOT;
    m_period = EaseFunction::DEFAULT_PERIOD;
    return shared_from_this();
}

TweenPtr Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    m_ease = ease;
    m_curve.reset();
    m_overshoot = overshootOrAmplitude;
    m_period = period;
    return shared_from_this();
}

TweenPtr Tween::SetEase(AnimationCurve curve) {
    m_ease = Ease::Custom;
    m_curve = std::move(curve);
    return shared_from_this();
}

TweenPtr Tween::SetDelay(float seconds) {
    // The playhead counts the delay, so changing it after the start would shift the time already
    // played.
    if (!m_started) m_delay = std::max(0.0f, std::isfinite(seconds) ? seconds : 0.0f);
    return shared_from_this();
}

TweenPtr Tween::SetLoops(int loops, LoopType loopType) {
    if (!m_started) {
        // Any negative count becomes -1 and 0 becomes 1: -5 gives -1, 3 stays 3.
        m_loops = loops < 0 ? -1 : std::max(1, loops);
        m_loopType = loopType;
    }
    return shared_from_this();
}

TweenPtr Tween::SetId(TweenId id) {
    return Chain(*this, m_id, std::move(id));
}

TweenPtr Tween::SetTarget(const Object* target) {
    m_target = target;
    // The life record is held apart from the object, so IsTargetGone can answer without touching a
    // destroyed target. A null target has no record and does not count as gone.
    m_targetLife = target ? target->Life() : nullptr;
    return shared_from_this();
}

TweenPtr Tween::SetUpdate(bool ignoreTimeScale) {
    return Chain(*this, m_ignoreTimeScale, ignoreTimeScale);
}

TweenPtr Tween::SetAutoKill(bool autoKill) {
    return Chain(*this, m_autoKill, autoKill);
}

TweenPtr Tween::SetRelative(bool relative) {
    if (!m_started) m_relative = relative;
    return shared_from_this();
}

TweenPtr Tween::From() {
    if (!m_started && !m_from && !IsTargetGone()) {
        // Also tells SetTime to skip Startup, since SetupFrom has already settled both ends. A
        // second call does nothing.
        m_from = true;
        SetupFrom();
    }
    return shared_from_this();
}

TweenPtr Tween::OnStart(Callback callback) {
    return Chain(*this, m_onStart, std::move(callback));
}
TweenPtr Tween::OnUpdate(Callback callback) {
    return Chain(*this, m_onUpdate, std::move(callback));
}
TweenPtr Tween::OnStepComplete(Callback callback) {
    return Chain(*this, m_onStepComplete, std::move(callback));
}
TweenPtr Tween::OnComplete(Callback callback) {
    return Chain(*this, m_onComplete, std::move(callback));
}
TweenPtr Tween::OnKill(Callback callback) {
    return Chain(*this, m_onKill, std::move(callback));
}

// ---- state ----

int Tween::EffectiveLoops() const {
    // An instant tween cannot loop for ever: it would never leave its frame.
    if (m_loops < 0 && m_duration <= 0.0f) return 1;
    return m_loops;
}

double Tween::FullDuration() const {
    int loops = EffectiveLoops();
    // With an infinite length, SetTime's upper clamp does not hold the playhead back.
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(m_delay) + static_cast<double>(m_duration) * loops;
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return m_duration;
    int loops = EffectiveLoops();
    return loops < 0 ? INFINITE_DURATION : m_duration * static_cast<float>(loops);
}

float Tween::Elapsed(bool includeLoops) const {
    double played = std::max(0.0, m_position - m_delay);
    if (includeLoops || m_duration <= 0.0f) return static_cast<float>(played);
    // fmod would give 0 at the very end. With duration 2, 5 seconds played give 1, and a completed
    // tween gives 2.
    if (m_complete) return m_duration;
    return static_cast<float>(std::fmod(played, static_cast<double>(m_duration)));
}

float Tween::ElapsedPercentage(bool includeLoops) const {
    float d = Duration(includeLoops);
    if (m_complete) return 1.0f;
    // Endless loops have no total to divide by, so the share of the current loop is reported.
    if (!std::isfinite(d)) {
        d = m_duration;
        includeLoops = false;
    }
    // Avoids dividing by zero: an instant tween is either not begun or done.
    if (d <= 0.0f) return m_started ? 1.0f : 0.0f;
    return std::min(1.0f, Elapsed(includeLoops) / d);
}

std::shared_ptr<AsyncOperation> Tween::WaitForCompletion() {
    if (!m_completion) {
        m_completion = std::make_shared<TweenCompletion>();
        // The tween is already over, so a waiter arriving now would otherwise miss the end.
        if (m_complete || m_killed) m_completion->Finish();
    }
    return m_completion;
}

float Tween::EasedAt(float t) const {
    if (m_ease == Ease::Custom && m_curve) return m_curve->Evaluate(t);
    return EaseFunction::Evaluate(m_ease, t, m_overshoot, m_period);
}

// ---- playback ----

void Tween::SetTime(double t, bool fireCallbacks) {
    // Callers do the auto-kill afterwards; nothing in here kills the tween except a callback.
    if (m_killed) return;
    auto self = shared_from_this(); // a callback may drop the last outside handle
    const double full = FullDuration();
    if (t < 0.0) t = 0.0;
    if (t > full) t = full;
    m_position = t;

    if (t < m_delay) {
        // Still waiting. A tween sent back into its delay shows its start values.
        if (m_started) {
            Apply(EasedAt(0.0f), 0);
            m_appliedLoop = 0;
            m_completedLoops = 0;
            m_complete = false;
        }
        return;
    }

    if (!m_started) {
        // Set before Startup and OnStart, so a callback that moves the playhead does not start the
        // tween a second time.
        m_started = true;
        if (!m_from) Startup();
        if (fireCallbacks) Fire(m_onStart, "Tween OnStart");
        if (m_killed) return;
    }

    const int loops = EffectiveLoops();
    const double played = t - m_delay;
    bool completeNow = false;
    int loopIndex = 0;
    double normalized = 0.0;
    // Kept apart because the other branch divides by m_duration. EffectiveLoops is at least 1
    // here, so the index is valid.
    if (m_duration <= 0.0f) {
        completeNow = true;
        loopIndex = loops - 1;
        normalized = 1.0;
    } else {
        double loopsPlayed = played / m_duration;
        if (loops > 0 && played + END_TOLERANCE >= static_cast<double>(m_duration) * loops) {
            completeNow = true;
            loopIndex = loops - 1;
            normalized = 1.0;
        } else {
            // With duration 2 and 5 seconds played, loopsPlayed is 2.5: loop 2, halfway through.
            loopIndex = static_cast<int>(std::floor(loopsPlayed));
            normalized = loopsPlayed - loopIndex;
            // A hair before a boundary counts as the start of the next loop, so drift does not
            // delay the step by a frame.
            if (normalized > 1.0 - END_TOLERANCE) {
                ++loopIndex;
                normalized = 0.0;
            }
        }
    }

    // Crossing into a later loop first shows the end of the loop being left, so that nothing (a sequence's
    // items above all) skips its final state when a long frame jumps a loop boundary.
    if (m_appliedLoop >= 0 && loopIndex > m_appliedLoop) {
        // An odd Yoyo loop runs backward and so ends at position 0. Only the loop being left is
        // finished this way; loops jumped over entirely are not shown.
        bool leftBackward = m_loopType == LoopType::Yoyo && (m_appliedLoop % 2 == 1);
        Apply(EasedAt(leftBackward ? 0.0f : 1.0f), m_appliedLoop);
        if (m_killed) return;
    }

    bool backward = m_loopType == LoopType::Yoyo && (loopIndex % 2 == 1);
    // Time is mirrored before easing, so the way back retraces the same curve: 0.25 into an odd
    // loop shows the ease at 0.75.
    float p = static_cast<float>(backward ? 1.0 - normalized : normalized);
    Apply(EasedAt(p), loopIndex);
    m_appliedLoop = loopIndex;
    if (m_killed) return;
    if (fireCallbacks) Fire(m_onUpdate, "Tween OnUpdate");
    if (m_killed) return;

    int completed = completeNow ? loops : loopIndex;
    int previous = m_completedLoops;
    // Stored before firing, so a callback that reads CompletedLoops sees the new count.
    m_completedLoops = completed;
    if (fireCallbacks) {
        // Fires once per loop passed: going from 0 to 3 completed loops gives three calls. After a
        // move backward, previous is not below completed and nothing fires.
        for (int i = previous; i < completed && !m_killed; ++i) Fire(m_onStepComplete, "Tween OnStepComplete");
        if (m_killed) return;
    }

    // The flag keeps OnComplete from firing again while the playhead stays at the end; moving back
    // before the end clears it.
    if (completeNow && !m_complete) {
        m_complete = true;
        if (fireCallbacks) Fire(m_onComplete, "Tween OnComplete");
        FinishCompletion();
    } else if (!completeNow) {
        m_complete = false;
    }
}

void Tween::Advance(double dt) {
    if (m_killed || !m_playing || m_complete) return;
    // A negative dt counts as 0, so the frame loop cannot run a tween backward.
    SetTime(m_position + std::max(0.0, dt), true);
}

void Tween::FinishCompletion() {
    if (m_completion && !m_completion->IsDone()) m_completion->Finish();
}

void Tween::Play() {
    // Has no visible effect on a completed tween, since Advance also stops on m_complete; Restart
    // or Goto clears that.
    if (!m_killed) m_playing = true;
}

void Tween::Pause() {
    if (!m_killed) m_playing = false;
}

void Tween::TogglePause() {
    if (!m_killed) m_playing = !m_playing;
}

void Tween::Complete() {
    if (m_killed || m_complete) return;
    auto self = shared_from_this();
    if (IsTargetGone()) {
        KillForGoneTarget();
        return;
    }
    // SetTime cannot be used to reach an infinite end, because the loop number would not fit an
    // int. The closing steps are done by hand instead.
    if (EffectiveLoops() < 0) {
        // Endless: finish the loop being played and stop there.
        if (!m_started) SetTime(m_delay, true);
        if (m_killed) return;
        int loop = std::max(0, m_appliedLoop);
        bool backward = m_loopType == LoopType::Yoyo && (loop % 2 == 1);
        Apply(EasedAt(backward ? 0.0f : 1.0f), loop);
        if (m_killed) return;
        m_completedLoops = loop + 1;
        Fire(m_onStepComplete, "Tween OnStepComplete");
        if (m_killed) return;
        m_complete = true;
        Fire(m_onComplete, "Tween OnComplete");
        FinishCompletion();
    } else {
        SetTime(FullDuration(), true);
    }
    // A tween in a sequence stays alive after completing, because the sequence may loop or go back
    // and show it again.
    if (!m_killed && m_complete && m_autoKill && !m_sequence) Kill(false);
}

void Tween::Kill(bool complete) {
    if (m_killed) return;
    auto self = shared_from_this();
    if (complete && !m_complete) {
        bool autoKill = m_autoKill;
        m_autoKill = false; // the kill below is this call's own
        Complete();
        m_autoKill = autoKill;
        // A callback or a gone target may have killed it during Complete; going on would call
        // OnKill twice.
        if (m_killed) return;
    }
    // Set before calling out, so a Kill from within OnKill returns at once. Items die first, then
    // OnKill runs, then waiters are released.
    m_killed = true;
    m_playing = false;
    OnKilled();
    Fire(m_onKill, "Tween OnKill");
    FinishCompletion();
}

void Tween::ReleaseCallbacks() {
    m_onStart = m_onUpdate = m_onStepComplete = m_onComplete = m_onKill = nullptr;
}

void Tween::KillForGoneTarget() {
    if (m_killed) return;
    m_killed = true;
    m_playing = false;
    OnKilled();
    Fire(m_onKill, "Tween OnKill");
    FinishCompletion();
}

void Tween::Restart(bool includeDelay) {
    if (m_killed) return;
    // Rewind pauses, so playing is switched on after it.
    Rewind(includeDelay);
    m_playing = true;
}

void Tween::Rewind(bool includeDelay) {
    if (m_killed) return;
    auto self = shared_from_this();
    m_playing = false;
    m_complete = false;
    m_completedLoops = 0;
    // The state is reset, but nothing is written to a destroyed target.
    if (IsTargetGone()) return;
    double t = includeDelay ? 0.0 : m_delay;
    // m_started stays set, so a replay neither reads the start value again nor calls OnStart
    // again.
    if (m_started) {
        m_appliedLoop = -1;
        // Show the start of the first loop without calling anything.
        m_position = t;
        Apply(EasedAt(0.0f), 0);
        m_appliedLoop = 0;
    } else {
        // No start value has been read yet, so there is nothing to show.
        m_position = t;
    }
}

void Tween::Goto(float seconds, bool andPlay) {
    if (m_killed || IsTargetGone()) return;
    // Negative seconds count as 0, so the playhead cannot land inside the delay. With delay 1,
    // Goto(2.5) puts it at 3.5.
    double t = static_cast<double>(m_delay) + std::max(0.0f, seconds);
    if (t < m_position) {
        // Going back: the loops after the new position are not done any more.
        m_complete = false;
    }
    SetTime(t, true);
    if (m_killed) return;
    // Set after SetTime, so andPlay overrides a Play or Pause made by a callback on the way.
    m_playing = andPlay;
    if (m_complete && m_autoKill && !m_sequence) Kill(false);
}

} // namespace engine
