/*
 * Hands new tweens to the current runtime's manager and controls running ones in groups. Track and
 * NewSequence set a tween up and add it; the control calls give ForEach a test on target or id and
 * an action, and return its count. Each public call looks the manager up again, so it needs a
 * running runtime and touches that runtime's tweens only. A tween inside a sequence is not reached
 * by itself, only through its sequence.
 */
#include "engine/tween/Tweens.h"

#include "engine/scene/Ref.h"

namespace engine {
namespace {

// A null target matches nothing, so Kill with a null object returns 0 instead of reaching the
// tweens that have no target.
bool HasTarget(const Tween& t, const Object* target) { return target && t.target() == target; }
bool HasId(const Tween& t, const TweenId& id) { return id.IsSet() && t.id() == id; }

} // namespace

TweenPtr Tweens::Track(const TweenPtr& tween) {
    TweenManager& manager = TweenManager::Current();
    // This overwrites any ease and auto-kill set before, so a tween made by hand must get its own
    // settings after Track returns.
    tween->SetEase(manager.defaultEase);
    tween->SetAutoKill(manager.defaultAutoKill);
    manager.Add(tween);
    return tween;
}

std::shared_ptr<Sequence> Tweens::NewSequence() {
    TweenManager& manager = TweenManager::Current();
    auto sequence = std::make_shared<Sequence>();
    sequence->SetAutoKill(manager.defaultAutoKill);
    manager.Add(sequence);
    return sequence;
}

// ---- control ----

int Tweens::Kill(const Object* target, bool complete) {
    // ForEach walks a snapshot, so tweens that a callback starts during the kill are not reached
    // by it.
    return TweenManager::Current().ForEach([target](const Tween& t) { return HasTarget(t, target); },
                                           [complete](Tween& t) { t.Kill(complete); });
}

int Tweens::Kill(const TweenId& id, bool complete) {
    return TweenManager::Current().ForEach([&id](const Tween& t) { return HasId(t, id); },
                                           [complete](Tween& t) { t.Kill(complete); });
}

int Tweens::KillAll(bool complete) {
    return TweenManager::Current().ForEach([](const Tween&) { return true; },
                                           [complete](Tween& t) { t.Kill(complete); });
}

int Tweens::Complete(const Object* target) {
    return TweenManager::Current().ForEach([target](const Tween& t) { return HasTarget(t, target); },
                                           [](Tween& t) { t.Complete(); });
}

int Tweens::Complete(const TweenId& id) {
    return TweenManager::Current().ForEach([&id](const Tween& t) { return HasId(t, id); },
                                           [](Tween& t) { t.Complete(); });
}

int Tweens::Pause(const Object* target) {
    return TweenManager::Current().ForEach([target](const Tween& t) { return HasTarget(t, target); },
                                           [](Tween& t) { t.Pause(); });
}

int Tweens::Pause(const TweenId& id) {
    return TweenManager::Current().ForEach([&id](const Tween& t) { return HasId(t, id); },
                                           [](Tween& t) { t.Pause(); });
}

int Tweens::Play(const Object* target) {
    return TweenManager::Current().ForEach([target](const Tween& t) { return HasTarget(t, target); },
                                           [](Tween& t) { t.Play(); });
}

int Tweens::Play(const TweenId& id) {
    return TweenManager::Current().ForEach([&id](const Tween& t) { return HasId(t, id); },
                                           [](Tween& t) { t.Play(); });
}

int Tweens::Restart(const Object* target) {
    return TweenManager::Current().ForEach([target](const Tween& t) { return HasTarget(t, target); },
                                           [](Tween& t) { t.Restart(); });
}

int Tweens::Restart(const TweenId& id) {
    return TweenManager::Current().ForEach([&id](const Tween& t) { return HasId(t, id); },
                                           [](Tween& t) { t.Restart(); });
}

// Narrower than being active: a completed tween with auto-kill off stays in the manager but no
// longer counts here, nor does one whose target is gone. A paused, unfinished tween still counts.
bool Tweens::IsTweening(const Object* target) {
    for (auto& t : TweenManager::Current().ActiveTweens())
        if (HasTarget(*t, target) && !t->IsComplete() && !t->IsTargetGone()) return true;
    return false;
}

bool Tweens::IsTweening(const TweenId& id) {
    for (auto& t : TweenManager::Current().ActiveTweens())
        if (HasId(*t, id) && !t->IsComplete() && !t->IsTargetGone()) return true;
    return false;
}

// Includes paused tweens and completed ones that were not killed; a sequence counts as one,
// whatever it holds.
int Tweens::TotalActiveTweens() { return static_cast<int>(TweenManager::Current().ActiveTweens().size()); }

int Tweens::TotalPlayingTweens() {
    int n = 0;
    for (auto& t : TweenManager::Current().ActiveTweens())
        if (t->IsPlaying()) ++n;
    return n;
}

// Track copies the default into each tween, so tweens that already exist keep their ease.
void Tweens::SetDefaultEase(Ease ease) { TweenManager::Current().defaultEase = ease; }

// All shakes of the runtime draw from this one generator, so repeating them also needs the same
// order of draws.
void Tweens::SetRandomSeed(std::uint32_t seed) { TweenManager::Current().SetRandomSeed(seed); }

} // namespace engine
