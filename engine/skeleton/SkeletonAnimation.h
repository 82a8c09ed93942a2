#pragma once
// A scene skeleton played by an animation state on the frame clock: each frame the state advances by the
// frame's time, poses the skeleton and the world transform is made again before drawing.
#include <memory>
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonRenderer.h"

namespace engine::skeleton {

class SkeletonAnimation : public SkeletonRenderer {
public:
    static void Bind(engine::lua::ClassBuilder<SkeletonAnimation>& c);

    // Played on track 0 (looping as loop says) when the skeleton is made.
    std::string animationName;
    bool loop = false;
    float timeScale = 1;

    // The skeleton and a new animation state.
    void Initialize(bool overwrite) override;
    AnimationState* state() const { return m_state.get(); }
    const std::shared_ptr<AnimationState>& sharedState() const { return m_state; }

    void Update() override;
    // Advances by delta seconds and poses the skeleton (Update does this with the frame's time).
    void Advance(float delta);

    template <class V>
    void VisitFields(V& v) {
        SkeletonRenderer::VisitFields(v);
        v("animationName", animationName);
        v("loop", loop);
        v("timeScale", timeScale);
    }

private:
    std::shared_ptr<AnimationState> m_state;
};

} // namespace engine::skeleton
