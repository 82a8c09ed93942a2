/*
 * Holds a runtime's tweens and advances them once per frame. New tweens wait in m_added until the
 * next Update merges them into m_tweens; ActiveTweens reads both lists, so a tween can be found
 * before its first step.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"

namespace engine {

TweenManager& TweenManager::Current() {
    Runtime& rt = Runtime::Get();
    TweenManager& manager = rt.Service<TweenManager>();
    manager.Hook(rt);
    return manager;
}

void TweenManager::Hook(Runtime& runtime) {
    // Current() calls this every time; without the flag each call would add another hook and
    // tweens would advance several times per frame.
    if (m_hooked) return;
    m_hooked = true;
    Runtime* rt = &runtime;
    runtime.AddFrameHook(FramePhase::Update, [this, rt] {
        Update(rt->time().deltaTime, rt->time().unscaledDeltaTime);
    });
}

void TweenManager::Add(const TweenPtr& tween) {
    if (tween) m_added.push_back(tween);
}

void TweenManager::Detach(const Tween* tween) {
    auto same = [tween](const TweenPtr& t) { return t.get() == tween; };
    std::erase_if(m_tweens, same);
    std::erase_if(m_added, same);
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    m_tweens.insert(m_tweens.end(), m_added.begin(), m_added.end());
    m_added.clear();
    // The copied pointers also keep a tween alive when a callback detaches it mid-pass.
    auto pass = m_tweens; // callbacks may add, kill or detach tweens
    for (auto& t : pass) {
        if (!t->IsActive() || t->IsInSequence()) continue;
        if (t->IsTargetGone()) {
            t->KillForGoneTarget();
            continue;
        }
        if (!t->m_playing || t->m_complete) continue;
        t->Advance(t->m_ignoreTimeScale ? unscaledDeltaTime : deltaTime);
        // Advance may have run a callback that killed the tween, hence the second IsActive check.
        if (t->IsActive() && t->m_complete && t->m_autoKill) t->Kill(false);
    }
    // No callback runs here, so the dropped tweens can let go of theirs.
    for (auto& t : m_tweens)
        if (!t->IsActive()) t->ReleaseCallbacks();
    std::erase_if(m_tweens, [](const TweenPtr& t) { return !t->IsActive() || t->IsInSequence(); });
}

std::vector<TweenPtr> TweenManager::ActiveTweens() const {
    std::vector<TweenPtr> out;
    for (const auto* list : {&m_tweens, &m_added})
        for (const auto& t : *list)
            if (t->IsActive() && !t->IsInSequence()) out.push_back(t);
    return out;
}

int TweenManager::ForEach(const std::function<bool(const Tween&)>& match, const std::function<void(Tween&)>& action) {
    int count = 0;
    for (auto& t : ActiveTweens()) {
        // An earlier action may have killed this tween since the snapshot was taken; it is then
        // neither tested nor counted.
        if (!t->IsActive() || !match(*t)) continue;
        ++count;
        action(*t);
    }
    return count;
}

} // namespace engine
