#pragma once
// A skeleton on a canvas: it poses and plays like the scene skeleton and builds its own UI mesh from the
// posed attachments, scaled by pixels per skeleton unit. The graphic draws one picture: the override
// texture when set, else the page of the first attachment drawn.
#include <memory>
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonDataAsset.h"

namespace engine::skeleton {

class SkeletonGraphic : public MaskableGraphic {
public:
    static void Bind(engine::lua::ClassBuilder<SkeletonGraphic>& c);

    std::shared_ptr<SkeletonDataAsset> skeletonDataAsset;
    std::string initialSkinName;
    // Played on track 0 when the skeleton is made.
    std::string startingAnimation;
    bool startingLoop = false;
    float timeScale = 1;
    // Canvas pixels per skeleton unit.
    float meshScale = 100;
    // When set, drawn in place of the atlas page.
    std::shared_ptr<Texture> overrideTexture;

    // The skeleton and a new animation state; an existing pair is kept unless overwrite.
    void Initialize(bool overwrite);
    bool valid() const { return m_skeleton != nullptr; }
    Skeleton* skeleton() const { return m_skeleton.get(); }
    AnimationState* state() const { return m_state.get(); }
    const std::shared_ptr<Skeleton>& sharedSkeleton() const { return m_skeleton; }
    const std::shared_ptr<AnimationState>& sharedState() const { return m_state; }
    // Advances by delta seconds, poses the skeleton and marks the mesh for rebuilding.
    void Advance(float delta);
    // The rect takes the size of the skeleton's current bounds.
    void SetNativeSize() override;

    std::shared_ptr<Texture> mainTexture() const override;
    void Awake() override;
    void Update() override;

    template <class V>
    void VisitFields(V& v) {
        MaskableGraphic::VisitFields(v);
        v("skeletonDataAsset", skeletonDataAsset);
        v("initialSkinName", initialSkinName);
        v("startingAnimation", startingAnimation);
        v("startingLoop", startingLoop);
        v("timeScale", timeScale);
        v("meshScale", meshScale);
        v("overrideTexture", overrideTexture);
    }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Skeleton> m_skeleton;
    std::shared_ptr<AnimationState> m_state;
};

} // namespace engine::skeleton
