/*
 * Runs a queue of entries on each numbered track and poses a skeleton from the current ones.
 * SetAnimation replaces a track's entry, while Queue links new entries behind it through m_next.
 * Update moves the clocks, raises Complete and End and promotes queued entries; Apply then writes
 * the pose, so it belongs after Update in a frame. Event handlers may call back into the state, so
 * tracks are changed before End is raised and checked again afterwards.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Log.h"
#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

namespace {

// Runs completed so far by an entry at its track time.
long CompletedRuns(const TrackEntry& e) {
    const float t = e.trackTime;
    if (t < 0) return 0;
    const float duration = e.animationDuration();
    // Without looping there is at most one run, and an animation of no length counts as complete
    // from time 0. A looping one of duration 2 at time 4.5 has completed floor(2.25) = 2 runs.
    if (duration <= 0 || !e.loop) return t >= duration ? 1 : 0;
    return static_cast<long>(std::floor(t / duration));
}

// Puts every bone and slot an animation keys back to the setup pose.
void ResetTargets(Skeleton& skeleton, const Animation& animation) {
    for (const auto& timeline : animation.timelines) {
        if (timeline.type == TimelineType::Attachment) {
            if (Slot* slot = skeleton.SlotAt(timeline.target)) {
                // The setup attachment is looked up again by its key for this slot, and the key is
                // passed along with it.
                const std::string& key = slot->data().attachmentName;
                slot->SetAttachment(skeleton.GetAttachment(slot->index(), key), key);
            }
        } else if (Bone* bone = skeleton.BoneAt(timeline.target)) {
            bone->SetToSetupPose();
        }
    }
}

} // namespace

// Null data is replaced by empty data, so Find can use m_data unchecked. m_empty is a single
// instance per state because SetAnimation and Apply recognise an empty entry by comparing
// pointers.
AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data)
    : m_data(data ? std::move(data) : std::make_shared<SkeletonData>()),
      m_empty(std::make_shared<Animation>("<empty>", 0.0f)) {}

std::shared_ptr<Animation> AnimationState::Find(const std::string& animationName) const {
    auto found = m_data->FindAnimation(animationName);
    if (!found) Log::Warning("Animation not found: " + animationName);
    return found;
}

// The pointer leads into m_tracks and goes stale when the vector grows or is cleared, so callers
// must finish with it before raising events. Growing to a high index leaves the tracks between as
// null.
std::shared_ptr<TrackEntry>* AnimationState::Track(int trackIndex, bool create) {
    if (trackIndex < 0) {
        Log::Warning("Track index must not be negative: " + std::to_string(trackIndex));
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(trackIndex);
    if (index >= m_tracks.size()) {
        if (!create) return nullptr;
        m_tracks.resize(index + 1);
    }
    return &m_tracks[index];
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int trackIndex) const {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(m_tracks.size())) return nullptr;
    return m_tracks[static_cast<std::size_t>(trackIndex)];
}

void AnimationState::EndEntry(const std::shared_ptr<TrackEntry>& entry) {
    if (!entry || entry->m_ended) return;
    // Marked before the events are raised, so a handler that leads back here cannot end the same
    // entry twice.
    entry->m_ended = true;
    entry->End(entry);
    End(entry);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex, const std::string& animationName, bool loop) {
    auto animation = Find(animationName);
    return animation ? SetAnimation(trackIndex, std::move(animation), loop) : nullptr;
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex, std::shared_ptr<Animation> animation, bool loop) {
    if (!animation) return nullptr;
    auto* track = Track(trackIndex, true);
    if (!track) return nullptr;
    auto entry = std::make_shared<TrackEntry>(std::move(animation), trackIndex, loop);
    // The new entry is in place before the old one ends, so an End handler calling GetCurrent
    // already sees the new one.
    auto old = std::exchange(*track, entry);
    if (old) {
        // If the old entry is an empty one whose reset has not been applied yet, its pending
        // animation is carried over. Setting empty twice in a row before Apply thus still resets
        // what the first was meant to reset.
        entry->m_previous = old->m_animation == m_empty ? old->m_previous : old->m_animation;
        old->m_next = nullptr;
        EndEntry(old);
    }
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int trackIndex, const std::string& animationName, bool loop,
                                                         float delay) {
    auto animation = Find(animationName);
    return animation ? Queue(trackIndex, std::move(animation), loop, delay) : nullptr;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int trackIndex, std::shared_ptr<Animation> animation, bool loop,
                                                         float delay) {
    return animation ? Queue(trackIndex, std::move(animation), loop, delay) : nullptr;
}

std::shared_ptr<TrackEntry> AnimationState::SetEmptyAnimation(int trackIndex, float mixDuration) {
    auto entry = SetAnimation(trackIndex, m_empty, false);
    if (entry) entry->mixDuration = mixDuration;
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddEmptyAnimation(int trackIndex, float mixDuration, float delay) {
    auto entry = Queue(trackIndex, m_empty, false, delay);
    if (entry) entry->mixDuration = mixDuration;
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::Queue(int trackIndex, std::shared_ptr<Animation> animation, bool loop,
                                                  float delay) {
    auto* track = Track(trackIndex, true);
    if (!track) return nullptr;
    auto entry = std::make_shared<TrackEntry>(std::move(animation), trackIndex, loop);
    if (!*track) {
        // The wait is kept as negative track time: a delay of 1.5 starts at -1.5, and Apply skips
        // the entry until its clock reaches 0.
        entry->trackTime = -std::max(0.0f, delay);
        *track = entry;
        return entry;
    }
    TrackEntry* last = track->get();
    while (last->m_next) last = last->m_next.get();
    if (delay <= 0) {
        // From the end of the run the entry is in now (a looping current entry finishes its present loop).
        const float duration = last->animationDuration();
        float end = duration;
        // Only the current entry has a clock to measure, so a looping entry still waiting in the
        // queue counts as one duration. For a current loop of duration 2 at time 4.5, end is (2 +
        // 1) * 2 = 6, and a delay of -0.5 makes the start 5.5.
        if (last == track->get() && last->loop && duration > 0)
            end = (std::floor(std::max(0.0f, last->trackTime) / duration) + 1) * duration;
        delay = std::max(0.0f, end + delay);
    }
    entry->delay = delay;
    entry->m_previous = last->m_animation;
    last->m_next = entry;
    return entry;
}

void AnimationState::ClearTrack(int trackIndex) {
    auto* track = Track(trackIndex, false);
    if (!track || !*track) return;
    auto old = std::exchange(*track, nullptr);
    // Entries queued behind the old one are dropped without an End event, since they never became
    // current.
    old->m_next = nullptr;
    EndEntry(old);
}

void AnimationState::ClearTracks() {
    for (int i = 0; i < trackCount(); ++i) ClearTrack(i);
    // Emptying the vector brings trackCount to 0, which is why Update compares its index with the
    // size again after each event.
    m_tracks.clear();
}

void AnimationState::Update(float delta) {
    const float scaled = delta * timeScale;
    for (std::size_t i = 0; i < m_tracks.size(); ++i) {
        // A shared copy keeps the entry alive even if a handler clears the track while its events
        // are being raised.
        auto entry = m_tracks[i];
        float step = scaled * (entry ? entry->timeScale : 0.0f);
        while (entry) {
            entry->trackTime += step;
            // A handful of wraps per frame at most, unless the clock jumps; then the count is caught up at once.
            const long runs = CompletedRuns(*entry);
            // With duration 1, a jump from 0 to time 100 sets the count to 99, so Complete is
            // raised once instead of a hundred times.
            if (runs - entry->m_completions > 16) entry->m_completions = static_cast<int>(runs - 1);
            while (entry->m_completions < runs && i < m_tracks.size() && m_tracks[i] == entry) {
                ++entry->m_completions;
                entry->Complete(entry);
                Complete(entry);
            }
            if (i >= m_tracks.size() || m_tracks[i] != entry) break; // a handler changed the track
            auto next = entry->m_next;
            // Checked after the completions, so an entry that finishes and hands over in the same
            // step raises Complete before End. The delay is measured on this entry's own track
            // time.
            if (!next || entry->trackTime < next->delay) break;
            const float leftover = entry->trackTime - next->delay;
            m_tracks[i] = next;
            entry->m_next = nullptr;
            EndEntry(entry);
            if (i >= m_tracks.size() || m_tracks[i] != next) break;
            entry = next;
            // If the entry stands at 2.3 and the next was due at 2, the next advances by 0.3 at
            // once. The loop then repeats, so several short entries can pass in one update.
            step = leftover; // the next entry has run for the time the previous one overshot its start
        }
    }
}

void AnimationState::Apply(Skeleton& skeleton) {
    for (const auto& entry : m_tracks) {
        if (!entry || entry->trackTime < 0) continue;
        if (entry->m_animation == m_empty) {
            if (entry->m_previous) ResetTargets(skeleton, *entry->m_previous);
            // The reset is done once; later calls leave those bones and slots alone while the
            // empty entry stays current.
            entry->m_previous = nullptr;
            continue;
        }
        // The entry supplies the time to sample, so looping is switched off here and
        // Animation::Apply does not wrap it again.
        entry->m_animation->Apply(skeleton, entry->animationTime(), false);
    }
}

} // namespace engine::skeleton
