#pragma once
// The runtime's tweens: a per-runtime service that advances them once per frame in the Update phase.
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Runtime;

class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager of the current runtime, hooked into its frame loop; throws when no runtime runs.
    static TweenManager& Current();

    // Takes a new tween; it is first advanced by the next Update pass.
    void Add(const TweenPtr& tween);
    // Lets go of a tween that a sequence now drives.
    void Detach(const Tween* tween);

    // One frame: every playing tween moves on by its time step; the killed ones are dropped.
    void Update(float deltaTime, float unscaledDeltaTime);

    // The tweens the frame loop drives (not those inside sequences), killed ones excluded.
    std::vector<TweenPtr> ActiveTweens() const;
    // Visits the active tweens that match; returns how many matched.
    int ForEach(const std::function<bool(const Tween&)>& match, const std::function<void(Tween&)>& action);

    // Shakes draw their offsets from here; the same seed gives the same shakes.
    std::mt19937& random() { return m_random; }
    void SetRandomSeed(std::uint32_t seed) { m_random.seed(seed); }

    // Applied to the tweens made by the Tweens facade (not to sequences, which are linear).
    Ease defaultEase = Ease::OutQuad;
    bool defaultAutoKill = true;

private:
    void Hook(Runtime& runtime);

    std::vector<TweenPtr> m_tweens;
    std::vector<TweenPtr> m_added; // made since the last pass
    std::mt19937 m_random{0u};
    bool m_hooked = false;
};

} // namespace engine
