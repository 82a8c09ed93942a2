#pragma once
// A named animation: timelines that key bone rotation, translation and scale (relative to the setup pose)
// and slot attachments, over a duration in seconds.
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"

namespace engine::skeleton {

class Skeleton;

enum class TimelineType { Rotate, Translate, Scale, Attachment };

struct Timeline {
    TimelineType type = TimelineType::Rotate;
    int target = 0; // bone index, or slot index for attachment timelines
    // Frame times, ascending.
    std::vector<float> times;
    // Per frame: one value (rotate: degrees) or two (translate, scale: x, y).
    std::vector<float> values;
    // Attachment timelines: the key shown from each frame on; empty for none.
    std::vector<std::string> names;

    // Sets the target to its value at time (linear between frames, held before the first and after the last).
    void Apply(Skeleton& skeleton, float time) const;
};

class Animation {
public:
    static void Bind(engine::lua::ClassBuilder<Animation>& c);

    Animation(std::string name, float duration) : m_name(std::move(name)), m_duration(duration) {}

    const std::string& name() const { return m_name; }
    float duration() const { return m_duration; }
    std::vector<Timeline> timelines;

    // Poses the skeleton at time; a looping animation wraps time into its duration.
    void Apply(Skeleton& skeleton, float time, bool loop) const;

private:
    std::string m_name;
    float m_duration;
};

} // namespace engine::skeleton
