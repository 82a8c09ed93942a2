/*
 * Samples keyed timelines and writes the result onto a skeleton's bones and slots.
 * Animation::Apply settles the time and passes it to each timeline, which finds its frame with
 * Locate and blends neighbouring keys with Value. Results are assigned from the setup pose, not
 * added to the current pose, so applying twice at one time does not accumulate.
 */
#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

namespace {

// Index of the last frame at or before time, and how far (0..1) towards the next one time lies.
std::pair<std::size_t, float> Locate(const std::vector<float>& times, float time) {
    if (times.empty() || time <= times.front()) return {0, 0.0f};
    if (time >= times.back()) return {times.size() - 1, 0.0f};
    // Past the guards, time lies strictly between the first and last key, so both i and i + 1 are
    // valid. With times 0, 1, 2 and time 1.25, next is index 2, i is 1 and the fraction is 0.25.
    // Among equal times inside the range the last one wins.
    const auto next = std::upper_bound(times.begin(), times.end(), time);
    const std::size_t i = static_cast<std::size_t>(next - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    return {i, span > 0 ? (time - times[i]) / span : 0.0f};
}

float Value(const std::vector<float>& values, std::size_t stride, std::size_t frame, std::size_t component, float t,
            std::size_t frames) {
    const float a = values[frame * stride + component];
    if (t <= 0 || frame + 1 >= frames) return a;
    return a + (values[(frame + 1) * stride + component] - a) * t;
}

} // namespace

void Timeline::Apply(Skeleton& skeleton, float time) const {
    if (times.empty()) return;
    const auto [frame, t] = Locate(times, time);
    if (type == TimelineType::Attachment) {
        Slot* slot = skeleton.SlotAt(target);
        // Attachments switch in steps: the fraction t is not used.
        if (!slot || frame >= names.size()) return;
        skeleton.SetAttachment(*slot, names[frame]);
        return;
    }
    Bone* bone = skeleton.BoneAt(target);
    if (!bone) return;
    const BoneData& setup = bone->data();
    const std::size_t stride = type == TimelineType::Rotate ? 1 : 2;
    // Too few values for the frames leave the bone untouched instead of reading past the end.
    if (values.size() < times.size() * stride) return;
    const std::size_t frames = times.size();
    switch (type) {
    case TimelineType::Rotate: {
        // The shorter way round between two keys.
        float a = values[frame];
        float b = frame + 1 < frames ? values[frame + 1] : a;
        // From 350 to 10 the difference is -340, which becomes +20, so halfway gives 350 + 10 =
        // 360 rather than swinging back through 180. fmod keeps the difference within one turn, so
        // a single correction is enough.
        float delta = std::fmod(b - a, 360.0f);
        if (delta > 180) delta -= 360;
        if (delta < -180) delta += 360;
        bone->rotation = setup.rotation + a + delta * t;
        break;
    }
    case TimelineType::Translate:
        bone->x = setup.x + Value(values, 2, frame, 0, t, frames);
        bone->y = setup.y + Value(values, 2, frame, 1, t, frames);
        break;
    case TimelineType::Scale:
        // Scale keys multiply the setup scale, so 1 is neutral; translation keys are added, so
        // there 0 is.
        bone->scaleX = setup.scaleX * Value(values, 2, frame, 0, t, frames);
        bone->scaleY = setup.scaleY * Value(values, 2, frame, 1, t, frames);
        break;
    case TimelineType::Attachment:
        break;
    }
}

void Animation::Apply(Skeleton& skeleton, float time, bool loop) const {
    // A duration of zero must not reach fmod, which would give NaN. Time 2.5 in a duration of 2
    // becomes 0.5.
    if (loop && m_duration > 0) time = std::fmod(time, m_duration);
    for (const auto& timeline : timelines) timeline.Apply(skeleton, time);
}

} // namespace engine::skeleton
