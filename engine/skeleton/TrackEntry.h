#pragma once
// One animation played on a track of an animation state: its time, speed, looping, the entry queued after
// it, and the events raised when a run of it completes and when it leaves the track.
#include <memory>

#include "engine/lua/BindFwd.h"
#include "engine/runtime/Event.h"
#include "engine/skeleton/Animation.h"

namespace engine::skeleton {

class TrackEntry : public std::enable_shared_from_this<TrackEntry> {
public:
    static void Bind(engine::lua::ClassBuilder<TrackEntry>& c);

    TrackEntry(std::shared_ptr<Animation> animation, int trackIndex, bool loop)
        : loop(loop), m_animation(std::move(animation)), m_trackIndex(trackIndex) {}

    const std::shared_ptr<Animation>& animation() const { return m_animation; }
    int trackIndex() const { return m_trackIndex; }
    bool loop;
    float timeScale = 1;
    // Queued entries: seconds of the entry before them after which they start.
    float delay = 0;
    // Seconds since the entry started (below 0 while an entry added to an empty track waits).
    float trackTime = 0;
    // Kept for callers that set it; the runtime does not blend between animations.
    float mixDuration = 0;

    float animationDuration() const { return m_animation ? m_animation->duration() : 0.0f; }
    // The time the animation is posed at: wrapped for a looping entry, held at the end for one played once.
    float animationTime() const;
    // A once-played entry has reached its end; a looping one has finished at least one run.
    bool IsComplete() const { return m_completions > 0; }
    const std::shared_ptr<TrackEntry>& next() const { return m_next; }

    // Raised at the end of each run (every loop of a looping entry).
    Event<std::shared_ptr<TrackEntry>> Complete;
    // Raised once when the entry leaves its track (replaced, cleared, or followed by the next entry).
    Event<std::shared_ptr<TrackEntry>> End;

private:
    friend class AnimationState;
    std::shared_ptr<Animation> m_animation;
    int m_trackIndex;
    std::shared_ptr<TrackEntry> m_next;
    int m_completions = 0;
    bool m_ended = false;
    // What played before, so that an empty animation can put its bones and slots back to the setup pose.
    std::shared_ptr<Animation> m_previous;
};

} // namespace engine::skeleton
