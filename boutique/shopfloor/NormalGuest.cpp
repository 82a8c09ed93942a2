/*
 * Runs one customer's visit as a chain in which each step starts the next: Awake registers it and
 * picks a skin, SetTarget and then Init place it and start WalkIn, Arrive decides the outcome, a
 * timed sequence plays the animations, and WalkOut ends in Dispose. The walks are per-frame
 * routines, the animation steps are tween sequences tied to the object, and the bag comes through
 * a promise. Delayed callbacks hold an engine::Ref and look it up when they run, because the
 * customer may be gone by then. NormalGuestData carries the target and the buying decision between
 * steps.
 */
#include "boutique/shopfloor/NormalGuest.h"

#include "boutique/decoration/LoadFailure.h"
#include "boutique/model/MannequinData.h"
#include "boutique/scene/P001Scene.h"
#include "boutique/shopfloor/Mannequin.h"
#include "boutique/shopfloor/NormalGuestData.h"
#include "boutique/shopfloor/PackBag.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/math/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/Template.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "packages/loading/ResourcesManager.h"

namespace {

// Where the bag appears, above the mannequin, in the mannequin's local units.
const engine::Vector3 BAG_OFFSET(-0.25f, 5, 0);

} // namespace

// The upper bound of Range is exclusive, so the first draw gives 1 to n - 1. A clash with previous
// is settled without a loop: from either end another index is drawn among the rest, while a middle
// one moves to an end. With n = 5 and previous = 3, a drawn 3 becomes 1 or 4; a drawn 1 that
// clashes becomes 2, 3 or 4.
int NormalGuest::DrawSkinIndex(int skinCount, int previous) {
    const int n = skinCount;
    if (n < 2) return 0;
    int a = engine::Random::Range(1, n);
    if (a != previous || n == 2) return a;
    if (a == 1) return engine::Random::Range(2, n);
    if (a == n - 1) return engine::Random::Range(1, a);
    return engine::Random::Range(0, 2) == 0 ? 1 : n - 1;
}

// The record must exist before the scene's map takes it as key, and the scene must be found before
// DrawSkin, which reads the previous customer's index from it. Without a scene the customer still
// gets a skin but is not registered.
void NormalGuest::Awake() {
    if (engine::SceneObject* base = engine::SceneObject::Find(P001Scene::SCENE_OBJECT_NAME))
        P001Scene = base->GetComponent<::P001Scene>();
    NormalGuestData = std::make_shared<::NormalGuestData>();
    if (::P001Scene* scene = P001Scene.Get()) scene->NormalGuestDic.Set(NormalGuestData, engine::Ref<NormalGuest>(this));
    DrawSkin();
}

void NormalGuest::DrawSkin() {
    engine::skeleton::SkeletonAnimation* skeleton = SkeletonAnimation.Get();
    if (!skeleton || !skeleton->skeletonDataAsset) return;
    auto data = skeleton->skeletonDataAsset->GetSkeletonData();
    if (!data) return;
    ::P001Scene* scene = P001Scene.Get();
    // Without a scene, previous is 0, which cannot clash because the draw starts at 1.
    const int a = DrawSkinIndex(static_cast<int>(data->skins.size()), scene ? scene->PreSkinIndex : 0);
    if (a == 0) return; // no customer look: the default skin stays
    const std::string& name = data->skins[a]->name();
    // The name is stored on the component, and a skeleton instance that already exists is switched
    // as well; its slots go back to the setup pose so that they show the new skin's attachments.
    skeleton->initialSkinName = name;
    if (engine::skeleton::Skeleton* instance = skeleton->skeleton()) {
        instance->SetSkin(name);
        instance->SetSlotsToSetupPose();
    }
    // Remembered only once a skin has really been chosen, so an early return leaves the last
    // customer's index in place for the next draw.
    if (scene) scene->PreSkinIndex = a;
}

// Kill finds the sequences by their target object, which is why NewSequence sets it on each one.
void NormalGuest::OnDestroy() {
    StopAllRoutines();
    engine::Tweens::Kill(gameObject());
}

// Call it after Awake, which creates the record, and before Init, which reads Target to choose the
// route. Arrive looks at the record's target instead, so both are set together; a null target
// makes the customer wander.
void NormalGuest::SetTarget(Mannequin* target, std::function<void()> onBuyCallback) {
    Target = target;
    if (NormalGuestData) NormalGuestData->Target = target ? target->MannequinData : nullptr;
    OnBuyCallback = std::move(onBuyCallback);
}

void NormalGuest::CalculateScaleByLocalPos() {
    engine::Transform* t = transform();
    // With StandardScale 1 and PerPosYScaleChange 0.1, a customer at y = -2 gets scale 1.2 and one
    // at y = 1 gets 0.9.
    float s = StandardScale - t->localPosition().y * PerPosYScaleChange;
    if (s < 0) s = 0;
    t->SetLocalScale(engine::Vector3(s, s, s));
    engine::Vector3 p = t->localPosition();
    p.z = p.y;
    t->SetLocalPosition(p);
}

// Fatty is turned for the opposite side from the other types: entering from the left, Fatty gets
// 180 degrees and Skinny 0. The angle is set outright, not added, so the result does not depend on
// the earlier rotation; WalkOut later turns from here.
void NormalGuest::Face() {
    const bool fromLeft = WalkDirectionType == EWalkDirectionType::Left;
    const bool turned = NormalGuestType == ENormalGuestType::Fatty ? fromLeft : !fromLeft;
    engine::Vector3 e = transform()->localEulerAngles();
    e.y = turned ? 180.0f : 0.0f;
    transform()->SetLocalEulerAngles(e);
}

// Meant to run once per customer: WalkSpeed is multiplied by the scale in place, so a second call
// would scale it again and start another walk. A customer of type None is left standing where it
// is.
void NormalGuest::Init() {
    if (NormalGuestType == ENormalGuestType::None) return;
    WalkDirectionType = engine::Random::Range(0, 2) == 0 ? EWalkDirectionType::Left : EWalkDirectionType::Right;
    const bool fromLeft = WalkDirectionType == EWalkDirectionType::Left;
    const float entryX = fromLeft ? EnterLeftPosX : EnterRightPosX;
    engine::Transform* t = transform();
    if (Mannequin* target = Target.Get()) {
        engine::Transform* m = target->transform();
        const engine::Vector3 p = m->localPosition();
        const engine::Vector3 scale = m->localScale();
        engine::Transform* reach = (fromLeft ? target->LeftGuestReachPos : target->RightGuestReachPos).Get();
        const engine::Vector3 r = reach ? reach->localPosition() : engine::Vector3();
        const float indicationY = target->Indication ? target->Indication->localPosition().y : 0.0f;
        // This position is temporary. The scale is worked out at the height of the mannequin's
        // Indication, and the next SetLocalPosition puts the customer on the line of the reach
        // point and restores the mannequin's z, which CalculateScaleByLocalPos has overwritten
        // with y.
        t->SetLocalPosition(engine::Vector3(entryX, p.y + indicationY * scale.z, p.z));
        CalculateScaleByLocalPos();
        t->SetLocalPosition(engine::Vector3(t->localPosition().x, p.y + r.y * scale.x, p.z));
        WalkStartLocalPos = t->localPosition();
        // A smaller customer takes proportionally shorter steps: a speed of 0.05 at scale 0.8
        // becomes 0.04.
        WalkSpeed *= t->localScale().x;
        // The reach point is an offset inside the mannequin, so it is scaled before being added.
        // Start and end share the same y, so the walk only has to change x.
        WalkEndLocalPos = p + r * scale.x;
    } else {
        t->SetLocalPosition(engine::Vector3(entryX, engine::Random::Range(-3.0f, 1.0f), t->localPosition().z));
        WalkStartLocalPos = t->localPosition();
        CalculateScaleByLocalPos();
        WalkSpeed *= t->localScale().x;
        // Read after the scaling, so that the end point carries the z that now follows y.
        const engine::Vector3 now = t->localPosition();
        WalkEndLocalPos = engine::Vector3(engine::Random::Range(-3.0f, 3.0f), now.y, now.z);
    }
    Face();
    StartRoutine(WalkIn());
}

void NormalGuest::Play(const char* animation, bool loop) {
    if (engine::skeleton::SkeletonAnimation* s = SkeletonAnimation.Get())
        if (engine::skeleton::AnimationState* state = s->state()) state->SetAnimation(0, animation, loop);
}

// A missing skeleton, asset or animation counts as length 0, so a sequence goes straight on to its
// next step instead of stalling.
float NormalGuest::DurationOf(const char* animation) const {
    engine::skeleton::SkeletonAnimation* s = SkeletonAnimation.Get();
    if (!s || !s->skeletonDataAsset) return 0;
    auto data = s->skeletonDataAsset->GetSkeletonData();
    auto found = data ? data->FindAnimation(animation) : nullptr;
    return found ? found->duration() : 0;
}

std::shared_ptr<engine::Sequence> NormalGuest::NewSequence() {
    auto sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(gameObject());
    return sequence;
}

// WalkSpeed is the distance covered per frame, not per second, and must be above 0 for the walk to
// arrive. The position is read afresh on each frame.
engine::Routine NormalGuest::WalkIn() {
    Play(WALK_IN, true);
    engine::Transform* t = transform();
    const bool fromLeft = WalkDirectionType == EWalkDirectionType::Left;
    for (;;) {
        engine::Vector3 p = t->localPosition();
        if (fromLeft ? !(p.x < WalkEndLocalPos.x) : !(p.x > WalkEndLocalPos.x)) break;
        p.x += fromLeft ? WalkSpeed : -WalkSpeed;
        t->SetLocalPosition(p);
        co_await engine::NextFrame{};
    }
    // The last step may overshoot, so the customer is set exactly on the end point: walking from 0
    // to 1 at 0.4 passes 0.4 and 0.8, stops at 1.2 and is put back to 1.
    t->SetLocalPosition(WalkEndLocalPos);
    Arrive();
}

void NormalGuest::Arrive() {
    if (!NormalGuestData || !NormalGuestData->Target) {
        LookAround();
        return;
    }
    const bool dressed = NormalGuestData->Target->DecoConfigKeyDic.Count() > 0;
    // The draw gives 0 to 10, of which 0 to 6 buy: 7 chances in 11, and only at a mannequin that
    // wears something. The decision stays in the record because WalkOut picks its animation by it.
    NormalGuestData->WillBuyGoods = engine::Random::Range(0, 11) <= 6 && dressed;
    if (NormalGuestData->WillBuyGoods)
        Buy();
    else
        NoSale();
}

// The success animation loops because the time needed to load, pack and fly the bag is not known
// here; the walk out replaces it.
void NormalGuest::Buy() {
    engine::Ref<NormalGuest> self(this);
    auto sequence = NewSequence();
    AppendPlayOnce(*sequence, CHOOSE);
    sequence->AppendCallback([self] {
        NormalGuest* g = self.Get();
        if (!g) return;
        g->Play(SUCCESS, true);
        if (g->OnBuyCallback) g->OnBuyCallback();
        // The buy callback is outside code and may have destroyed the customer, so the reference
        // is checked again before g is used.
        if (self.Get()) g->ReceiveBag();
    });
}

// While the customer exists, each way out of the load leads to StartWalkOut: after the bag's
// flight, when the template yields no bag, or on a load error.
void NormalGuest::ReceiveBag() {
    engine::Ref<NormalGuest> self(this);
    const std::string path = PackBagPrefabPath;
    ResourcesManager::LoadByRelativePathPromise(std::string(engine::Template::KIND), path, nullptr)
        .Done(
            [self](const std::shared_ptr<engine::Object>& loaded) {
                NormalGuest* g = self.Get();
                if (!g) return;
                auto original = std::dynamic_pointer_cast<engine::Template>(loaded);
                engine::SceneObject* copy = original ? engine::Instantiate(*original, g->gameObject(), false) : nullptr;
                ::PackBag* bag = copy ? copy->GetComponent<::PackBag>() : nullptr;
                // An object that is not a template also ends up here, since it gives no copy. A
                // copy lacking the component is destroyed so that it does not linger.
                if (!bag) {
                    LogLoadFailure(g->PackBagPrefabPath, "the template has no PackBag");
                    if (copy) engine::Object::Destroy(copy);
                    g->StartWalkOut();
                    return;
                }
                Mannequin* target = g->Target.Get();
                ::P001Scene* scene = g->P001Scene.Get();
                engine::Transform* floor = scene ? scene->FollowScrollViewObjects.Get() : nullptr;
                if (target && floor) {
                    engine::Transform* m = target->transform();
                    // The offset grows with the mannequin: at scale 0.5 it is (-0.125, 2.5, 0).
                    // The sum is a point in the floor's local space and is turned into a world
                    // position below.
                    const engine::Vector3 local = m->localPosition() + BAG_OFFSET * m->localScale().x;
                    bag->transform()->SetPosition(floor->TransformPoint(local));
                }
                // Kept so that Dispose can remove a bag that is still packing or flying.
                g->PackBag = bag;
                const engine::Vector3 point = g->BagPoint ? g->BagPoint->localPosition() : engine::Vector3();
                bag->PackAndFlyToNormalGuest(point, [self] {
                    if (NormalGuest* guest = self.Get()) guest->StartWalkOut();
                });
            },
            [self, path](const engine::PromiseError& e) {
                if (!self.Get()) return;
                LogLoadFailure(path, e.message());
                // The sale is settled; the customer leaves without a bag rather than stand there for good.
                self.Get()->StartWalkOut();
            });
}

void NormalGuest::NoSale() { LeaveAfter(CHOOSE); }

void NormalGuest::LookAround() { LeaveAfter(LOOK_AROUND); }

// The first animation, the failure, then the walk out: no sale, or nothing to look at.
void NormalGuest::LeaveAfter(const char* first) {
    engine::Ref<NormalGuest> self(this);
    auto sequence = NewSequence();
    AppendPlayOnce(*sequence, first);
    AppendPlayOnce(*sequence, FAIL);
    sequence->AppendCallback([self] {
        if (NormalGuest* g = self.Get()) g->StartWalkOut();
    });
}

// The length is looked up now, while the sequence is being built, but the animation starts when
// its step is reached. The callback stores the bare pointer, so the name must outlive the
// sequence, as the class's constants do.
void NormalGuest::AppendPlayOnce(engine::Sequence& sequence, const char* animation) {
    engine::Ref<NormalGuest> self(this);
    sequence.AppendCallback([self, animation] {
        if (NormalGuest* g = self.Get()) g->Play(animation, false);
    });
    sequence.AppendInterval(DurationOf(animation));
}

void NormalGuest::StartWalkOut() { StartRoutine(WalkOut()); }

engine::Routine NormalGuest::WalkOut() {
    // Target has to be alive still: if the mannequin has been removed since the sale, the
    // empty-handed walk is played.
    const bool bought = Target && NormalGuestData && NormalGuestData->WillBuyGoods;
    Play(bought ? WALK_OUT_WITH_BAG : WALK_OUT_EMPTY_HANDED, true);
    engine::Transform* t = transform();
    engine::Vector3 e = t->localEulerAngles();
    e.y -= 180.0f;
    t->SetLocalEulerAngles(e);
    const bool fromLeft = WalkDirectionType == EWalkDirectionType::Left;
    for (;;) {
        engine::Vector3 p = t->localPosition();
        // Mirrors WalkIn's test with the sides swapped. Only the start's x matters, and no final
        // placement is needed because the customer is disposed of next.
        if (fromLeft ? !(p.x > WalkStartLocalPos.x) : !(p.x < WalkStartLocalPos.x)) break;
        p.x += fromLeft ? -WalkSpeed : WalkSpeed;
        t->SetLocalPosition(p);
        co_await engine::NextFrame{};
    }
    Dispose();
}

void NormalGuest::Dispose() {
    // Scripts can call Dispose as well as WalkOut, so a second call on an object already due for
    // destruction does nothing.
    if (gameObject()->IsDestroyRequested()) return;
    gameObject()->SetActive(false);
    // The map is keyed by the record, so the entry has to be taken out with the same record that
    // Awake registered.
    if (::P001Scene* scene = P001Scene.Get(); scene && NormalGuestData) scene->NormalGuestDic.Remove(NormalGuestData);
    if (::PackBag* bag = PackBag.Get()) {
        bag->gameObject()->SetActive(false);
        engine::Object::Destroy(bag->gameObject());
    }
    engine::Object::Destroy(gameObject());
}

void NormalGuest::Bind(engine::lua::ClassBuilder<NormalGuest>& c) {
    using G = NormalGuest;
    c.Base<engine::Component>();
    // A component needs an object to live on, so constructing one from Lua creates a scene object
    // and returns the component added to it.
    c.Constructor([] { return engine::SceneObject::Create("NormalGuest")->AddComponent<G>(); });
    c.Enum<ENormalGuestType>("ENormalGuestType", {{"None", ENormalGuestType::None},
                                                  {"Skinny", ENormalGuestType::Skinny},
                                                  {"Fatty", ENormalGuestType::Fatty}});
    c.Enum<EWalkDirectionType>("EWalkDirectionType",
                               {{"Left", EWalkDirectionType::Left}, {"Right", EWalkDirectionType::Right}});
    c.Method("SetTarget", [](G& g, Mannequin* target, std::function<void()> onBuy) { g.SetTarget(target, std::move(onBuy)); });
    c.Method("Init", &G::Init);
    c.Method("Dispose", &G::Dispose);
    c.Field("OnBuyCallback", &G::OnBuyCallback);
    c.Field("NormalGuestType", &G::NormalGuestType);
    c.Field("SkeletonAnimation", &G::SkeletonAnimation);
    c.Field("BagPoint", &G::BagPoint);
    c.Field("PackBagPrefabPath", &G::PackBagPrefabPath);
    c.Field("WalkSpeed", &G::WalkSpeed);
    c.Field("EnterRightPosX", &G::EnterRightPosX);
    c.Field("EnterLeftPosX", &G::EnterLeftPosX);
    c.Field("StandardScale", &G::StandardScale);
    c.Field("PerPosYScaleChange", &G::PerPosYScaleChange);
    c.Field("P001Scene", &G::P001Scene);
    c.Field("Target", &G::Target);
    c.Field("WalkStartLocalPos", &G::WalkStartLocalPos);
    c.Field("WalkEndLocalPos", &G::WalkEndLocalPos);
    c.Field("WalkDirectionType", &G::WalkDirectionType);
}
