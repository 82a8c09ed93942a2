#pragma once
// Plays animations of one skeleton data on numbered tracks; higher tracks are applied after (over) lower
// ones. Each entry plays alone: there is no blending from one animation into the next.
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/runtime/Event.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/TrackEntry.h"

namespace engine::skeleton {

class Skeleton;

class AnimationState {
public:
    static void Bind(engine::lua::ClassBuilder<AnimationState>& c);

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    const std::shared_ptr<const SkeletonData>& data() const { return m_data; }
    float timeScale = 1;

    // Replaces what the track plays (the old entry ends, queued ones are dropped). A name the data lacks, or
    // a negative track, answers none with a warning and leaves the track alone.
    std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, const std::string& animationName, bool loop);
    std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, std::shared_ptr<Animation> animation, bool loop);
    // Queues after the track's last entry, starting delay seconds into it; a delay of 0 or less counts from
    // that entry's end. On an empty track it starts after delay seconds.
    std::shared_ptr<TrackEntry> AddAnimation(int trackIndex, const std::string& animationName, bool loop, float delay);
    std::shared_ptr<TrackEntry> AddAnimation(int trackIndex, std::shared_ptr<Animation> animation, bool loop, float delay);
    // An animation of no length and no keys: the bones and slots the previous one moved go back to the setup pose.
    std::shared_ptr<TrackEntry> SetEmptyAnimation(int trackIndex, float mixDuration);
    std::shared_ptr<TrackEntry> AddEmptyAnimation(int trackIndex, float mixDuration, float delay);
    void ClearTrack(int trackIndex);
    void ClearTracks();
    // None for a track that plays nothing.
    std::shared_ptr<TrackEntry> GetCurrent(int trackIndex) const;
    int trackCount() const { return static_cast<int>(m_tracks.size()); }

    // Advances every track by delta x timeScale x the entry's own time scale, raising completions and ends
    // and starting queued entries whose time has come.
    void Update(float delta);
    // Poses the skeleton from every track, lowest first.
    void Apply(Skeleton& skeleton);

    // Raised for every entry of every track, after the entry's own event.
    Event<std::shared_ptr<TrackEntry>> Complete;
    Event<std::shared_ptr<TrackEntry>> End;

private:
    std::shared_ptr<Animation> Find(const std::string& animationName) const;
    std::shared_ptr<TrackEntry>* Track(int trackIndex, bool create);
    void EndEntry(const std::shared_ptr<TrackEntry>& entry);
    std::shared_ptr<TrackEntry> Queue(int trackIndex, std::shared_ptr<Animation> animation, bool loop, float delay);

    std::shared_ptr<const SkeletonData> m_data;
    std::vector<std::shared_ptr<TrackEntry>> m_tracks;
    std::shared_ptr<Animation> m_empty;
};

} // namespace engine::skeleton
