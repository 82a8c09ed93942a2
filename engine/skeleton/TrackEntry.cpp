/*
 * Turns an entry's elapsed track time into a pose time; negative waiting time and missing
 * animations give 0.
 */
#include "engine/skeleton/TrackEntry.h"

#include <algorithm>
#include <cmath>

namespace engine::skeleton {

float TrackEntry::animationTime() const {
    const float duration = animationDuration();
    const float t = std::max(0.0f, trackTime);
    if (duration <= 0) return 0;
    return loop ? std::fmod(t, duration) : std::min(t, duration);
}

} // namespace engine::skeleton
