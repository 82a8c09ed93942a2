/*
 * Keeps child tweens and callbacks in order of start time and plays them as one tween. The
 * building calls place items and lengthen the duration, and change nothing once the sequence has
 * started. In play, Tween::SetTime calls Apply, which turns the eased position into a local time
 * and has Render move the children through their own SetTime. m_rendered, the local time shown
 * last, decides both the direction and which callbacks are due.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace engine {

// Linear replaces the base default of OutQuad, so the playhead crosses the timeline at an even
// speed.
Sequence::Sequence() : Tween(0.0f) { m_ease = Ease::Linear; }

std::shared_ptr<Sequence> Sequence::Self() { return std::static_pointer_cast<Sequence>(shared_from_this()); }

double Sequence::LengthOf(const Tween& tween) {
    // Endless loops cannot sit on a timeline; they play once.
    int loops = std::max(1, tween.EffectiveLoops());
    // The delay counts once, not per loop: delay 0.5, duration 2 and 3 loops give 6.5.
    return static_cast<double>(tween.delay()) + static_cast<double>(tween.duration()) * loops;
}

bool Sequence::CanAdd(const TweenPtr& tween) const {
    if (IsStarted() || !IsActive()) {
        Log::Warning("A sequence cannot take new items once it has started or been killed");
        return false;
    }
    if (!tween) return false;
    // Adding the same tween twice is refused here, because Place has already set its m_sequence.
    if (tween.get() == this || tween->IsInSequence() || tween->IsStarted() || !tween->IsActive()) {
        Log::Warning("Only a fresh tween that is not in another sequence can be added to a sequence");
        return false;
    }
    return true;
}

// Takes over a tween that CanAdd has accepted. Its length is measured now, so delay and loops must
// be set beforehand.
void Sequence::Place(double start, const TweenPtr& tween) {
    tween->m_sequence = this;
    tween->m_playing = true;
    if (tween->m_loops < 0) tween->m_loops = 1;
    if (Runtime* rt = Runtime::Current())
        if (auto* manager = rt->FindService<TweenManager>()) manager->Detach(tween.get());
    Item item{start, tween, {}};
    // upper_bound lands behind items with the same start, so equal starts keep the order they were
    // added in.
    auto pos = std::upper_bound(m_items.begin(), m_items.end(), start,
                                [](double s, const Item& i) { return s < i.start; });
    m_items.insert(pos, std::move(item));
    SetDuration(static_cast<float>(std::max<double>(duration(), start + LengthOf(*tween))));
}

void Sequence::Shift(double seconds) {
    for (auto& i : m_items) i.start += seconds;
    // Moves along with the items so that a later Join still lines up with the same tween.
    m_lastAppendStart += seconds;
    SetDuration(static_cast<float>(duration() + seconds));
}

std::shared_ptr<Sequence> Sequence::Append(const TweenPtr& tween) {
    if (!CanAdd(tween)) return Self();
    // Read before Place lengthens the sequence: with duration 2, a tween of length 1 starts at 2,
    // and a Join after it starts at 2 as well, not at 3.
    m_lastAppendStart = duration();
    Place(m_lastAppendStart, tween);
    return Self();
}

std::shared_ptr<Sequence> Sequence::Join(const TweenPtr& tween) {
    if (!CanAdd(tween)) return Self();
    Place(m_lastAppendStart, tween);
    return Self();
}

std::shared_ptr<Sequence> Sequence::Insert(float atPosition, const TweenPtr& tween) {
    if (!CanAdd(tween)) return Self();
    Place(std::max(0.0f, atPosition), tween);
    return Self();
}

std::shared_ptr<Sequence> Sequence::Prepend(const TweenPtr& tween) {
    if (!CanAdd(tween)) return Self();
    // Shifting comes first, or the new tween would be moved too. For a length of 1, items at 0 and
    // 2 go to 1 and 3, which frees the space from 0 to 1.
    Shift(LengthOf(*tween));
    Place(0.0, tween);
    m_lastAppendStart = 0.0;
    return Self();
}

std::shared_ptr<Sequence> Sequence::AppendInterval(float seconds) {
    if (IsStarted()) return Self();
    // Only the end moves: the next Append leaves a gap, while Join still uses the last appended
    // start.
    SetDuration(duration() + std::max(0.0f, seconds));
    return Self();
}

std::shared_ptr<Sequence> Sequence::PrependInterval(float seconds) {
    if (IsStarted()) return Self();
    Shift(std::max(0.0f, seconds));
    return Self();
}

std::shared_ptr<Sequence> Sequence::AppendCallback(Callback callback) {
    return InsertCallback(duration(), std::move(callback));
}

std::shared_ptr<Sequence> Sequence::InsertCallback(float atPosition, Callback callback) {
    if (IsStarted() || !callback) return Self();
    double start = std::max(0.0f, atPosition);
    auto pos = std::upper_bound(m_items.begin(), m_items.end(), start,
                                [](double s, const Item& i) { return s < i.start; });
    m_items.insert(pos, Item{start, nullptr, std::move(callback)});
    SetDuration(static_cast<float>(std::max<double>(duration(), start)));
    return Self();
}

std::shared_ptr<Sequence> Sequence::PrependCallback(Callback callback) { return InsertCallback(0.0f, std::move(callback)); }

void Sequence::Apply(float eased, int loopIndex) {
    // An overshooting ease would leave the timeline, hence the clamp.
    double local = std::clamp(static_cast<double>(eased), 0.0, 1.0) * duration();
    if (loopIndex != m_renderedLoop) {
        // A new loop: a restarting one puts every item back to its start before playing forward again.
        if (m_renderedLoop >= 0 && loopType() != LoopType::Yoyo) {
            Render(0.0, false, false);
            // Render wants a start greater than m_rendered, so -1 makes callbacks placed at 0 due
            // again.
            m_rendered = -1.0;
        }
        m_renderedLoop = loopIndex;
    }
    // In a Yoyo loop running back, local falls below m_rendered, so items are visited in reverse
    // and placed callbacks stay quiet.
    bool forward = local >= m_rendered;
    Render(local, forward, forward);
    // Back at the very start, the callbacks placed there are due again on the way forward.
    m_rendered = (!forward && local <= 0.0) ? -1.0 : local;
}

void Sequence::OnKilled() {
    for (auto& item : m_items)
        if (item.tween) item.tween->Kill(false);
}

void Sequence::ReleaseCallbacks() {
    Tween::ReleaseCallbacks();
    for (auto& item : m_items) {
        if (item.tween) item.tween->ReleaseCallbacks();
        // This leaves items with neither tween nor callback, so it must follow the kill: Render's
        // IsActive check then returns before item.tween is dereferenced.
        item.callback = nullptr;
    }
}

void Sequence::Render(double localTime, bool forward, bool fireCallbacks) {
    auto self = shared_from_this();
    auto items = m_items; // a callback may kill the sequence
    auto visit = [&](Item& item) {
        if (!IsActive()) return;
        if (item.callback) {
            // The lower end is excluded so that a callback does not repeat: moving from 1.0 to 1.5
            // runs one at 1.5 but not one at 1.0.
            if (fireCallbacks && item.start > m_rendered && item.start <= localTime)
                Fire(item.callback, "Sequence callback");
            return;
        }
        Tween& t = *item.tween;
        if (!t.IsActive() || t.IsTargetGone()) return;
        // Child time includes the child's delay. Once passed, the child is held at its full length
        // and keeps showing its end.
        double childTime = std::clamp(localTime - item.start, 0.0, LengthOf(t));
        // Starting it early would read its start value before earlier items have changed it. One
        // that has started goes to time 0 instead and shows its start.
        if (localTime < item.start && !t.IsStarted()) return; // not reached yet
        t.SetTime(childTime, true);
    };
    // When items write the same value the last one visited wins: the latest start going forward,
    // the earliest going back.
    if (forward)
        for (auto& i : items) visit(i);
    else
        for (auto it = items.rbegin(); it != items.rend(); ++it) visit(*it);
}

void Sequence::Bind(lua::ClassBuilder<Sequence>& c) {
    c.Base<Tween>();
    // `Sequence()` makes one of the current runtime, as Tweens.NewSequence does.
    c.Constructor([] { return Tweens::NewSequence(); });
    c.Method("Append", &Sequence::Append);
    c.Method("Join", &Sequence::Join);
    c.Method("Insert", &Sequence::Insert);
    c.Method("Prepend", &Sequence::Prepend);
    c.Method("AppendInterval", &Sequence::AppendInterval);
    c.Method("PrependInterval", &Sequence::PrependInterval);
    c.Method("AppendCallback", &Sequence::AppendCallback);
    c.Method("InsertCallback", &Sequence::InsertCallback);
    c.Method("PrependCallback", &Sequence::PrependCallback);
    c.Method("ItemCount", &Sequence::ItemCount);
}

} // namespace engine
