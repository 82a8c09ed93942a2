/*
 * Plays a bag's packing animation and then moves it to a given local point, as one tween sequence
 * tied to the bag's object. Awake hides the bag, and PackAndFlyToNormalGuest shows it and builds
 * the sequence, so Awake has to come first. At the end the bag is hidden, the caller is told, and
 * the object is destroyed.
 */
#include "boutique/shopfloor/PackBag.h"

#include "boutique/scene/P001Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"

void PackBag::Awake() {
    if (engine::SceneObject* base = engine::SceneObject::Find(P001Scene::SCENE_OBJECT_NAME))
        P001Scene = base->GetComponent<::P001Scene>();
    gameObject()->SetActive(false);
}

void PackBag::OnDestroy() { engine::Tweens::Kill(gameObject()); }

void PackBag::PackAndFlyToNormalGuest(const engine::Vector3& targetLocalPoint, std::function<void()> onEndFlyCallback) {
    gameObject()->SetActive(true);
    TargetLocalPoint = targetLocalPoint;
    // Stays 0 when the skeleton data or the animation is missing, in which case the flight starts
    // without a pause.
    float packing = 0;
    if (engine::skeleton::SkeletonAnimation* s = SkeletonAnimation.Get(); s && s->skeletonDataAsset)
        if (auto data = s->skeletonDataAsset->GetSkeletonData())
            if (auto animation = data->FindAnimation(PACKING_ANIMATION)) packing = animation->duration();
    engine::Ref<PackBag> self(this);
    auto sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(gameObject()); // killed with the bag, so no step runs on a destroyed bag
    sequence->AppendCallback([self] {
        PackBag* bag = self.Get();
        engine::skeleton::SkeletonAnimation* s = bag ? bag->SkeletonAnimation.Get() : nullptr;
        if (engine::skeleton::AnimationState* state = s ? s->state() : nullptr) state->SetAnimation(0, PACKING_ANIMATION, false);
    });
    sequence->AppendInterval(packing);
    sequence->Append(engine::Tweens::DoLocalMove(transform(), targetLocalPoint, FlyDuration));
    // If the bag is destroyed before this step, the caller's callback is not run. Hiding comes
    // before the callback, so the bag is already out of sight when the customer starts to leave.
    sequence->AppendCallback([self, onEndFlyCallback] {
        PackBag* bag = self.Get();
        if (!bag) return;
        if (engine::skeleton::SkeletonAnimation* s = bag->SkeletonAnimation.Get()) {
            s->animationName.clear();
            if (engine::skeleton::AnimationState* state = s->state()) state->ClearTracks();
        }
        bag->gameObject()->SetActive(false);
        if (onEndFlyCallback) onEndFlyCallback();
        // The callback may have destroyed the bag itself, for instance by disposing of its
        // customer, so the reference is looked up once more.
        if (PackBag* still = self.Get()) engine::Object::Destroy(still->gameObject());
    });
}
