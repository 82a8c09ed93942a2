#pragma once
// A scene skeleton posed from outside rather than by an animation state: whoever drives it (an animator
// controller, a script) names an animation and a time each frame. It holds its own skeleton like the
// animation-state component and draws the same way.
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/skeleton/SkeletonRenderer.h"

namespace engine::skeleton {

class SkeletonAnimator : public SkeletonRenderer {
public:
    static void Bind(engine::lua::ClassBuilder<SkeletonAnimator>& c);

    // Bones to the setup pose, then the animation at time (wrapped when loop). False, with a warning, for a
    // name the data lacks or when there is no skeleton; the pose is then unchanged.
    bool Pose(const std::string& animationName, float time, bool loop);
};

} // namespace engine::skeleton
