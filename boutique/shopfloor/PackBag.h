#pragma once
// The shopping bag a buying customer receives: it plays its packing animation where it was created, then
// flies to the customer's hand, runs the given callback and destroys itself. Every step does nothing once
// the bag is gone.
#include <functional>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"

class P001Scene;

class PackBag : public engine::Component {
public:
    static constexpr const char* PACKING_ANIMATION = "ani_clothingPackaging";

    engine::Ref<engine::skeleton::SkeletonAnimation> SkeletonAnimation;
    engine::Vector3 TargetLocalPoint;
    float FlyDuration = 0;
    float FlyEndScale = 0;
    engine::Ref<::P001Scene> P001Scene;

    void Awake() override;
    void OnDestroy() override;
    void PackAndFlyToNormalGuest(const engine::Vector3& targetLocalPoint, std::function<void()> onEndFlyCallback);

    template <class V>
    void VisitFields(V& v) {
        v("SkeletonAnimation", SkeletonAnimation);
        v("TargetLocalPoint", TargetLocalPoint);
        v("FlyDuration", FlyDuration);
        v("FlyEndScale", FlyEndScale);
    }
};
