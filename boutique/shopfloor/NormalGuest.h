#pragma once
// A walking customer of the shop floor. Created by the scene from a customer template, it registers itself in
// the scene's customer map and draws a look unlike the previous customer's; Init sends it from one side of
// the floor to its target mannequin, where it chooses and buys (receiving a shopping bag) or shows its
// disappointment, or, without a target, looks around; then it walks back out the way it came and disposes of
// itself. Everything it has under way (walks, timed steps, the bag's load) ends with its object.
#include <functional>
#include <memory>
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tween.h"

class Mannequin;
class NormalGuestData;
class P001Scene;
class PackBag;

class NormalGuest : public engine::Component {
public:
    enum class ENormalGuestType { None = 0, Skinny = 1, Fatty = 2 };
    enum class EWalkDirectionType { Left = 0, Right = 1 };

    static constexpr const char* WALK_IN = "ani_npcWalk_01";
    static constexpr const char* WALK_OUT_EMPTY_HANDED = "ani_npcWalk_02";
    static constexpr const char* WALK_OUT_WITH_BAG = "ani_npcWalk_03";
    static constexpr const char* CHOOSE = "ani_npcChoose";
    static constexpr const char* SUCCESS = "ani_npcSuccess";
    static constexpr const char* FAIL = "ani_npcFail";
    static constexpr const char* LOOK_AROUND = "ani_npcLookAround";

    std::function<void()> OnBuyCallback;
    ENormalGuestType NormalGuestType = ENormalGuestType::None;
    engine::Ref<engine::skeleton::SkeletonAnimation> SkeletonAnimation;
    engine::Ref<engine::Transform> BagPoint;
    std::string PackBagPrefabPath;
    float WalkSpeed = 0;
    float EnterRightPosX = 0;
    float EnterLeftPosX = 0;
    float StandardScale = 1;
    float PerPosYScaleChange = 0;
    engine::Ref<::P001Scene> P001Scene;
    engine::Ref<Mannequin> Target;
    engine::Vector3 WalkStartLocalPos;
    engine::Vector3 WalkEndLocalPos;
    EWalkDirectionType WalkDirectionType = EWalkDirectionType::Left;
    std::shared_ptr<::NormalGuestData> NormalGuestData;
    engine::Ref<::PackBag> PackBag;

    void Awake() override;
    void OnDestroy() override;

    void SetTarget(Mannequin* target, std::function<void()> onBuyCallback);
    void Init();
    void Dispose();

    // Scale by depth on the floor (never negative); local z follows local y so that lower customers are nearer.
    void CalculateScaleByLocalPos();
    // The skin index that follows previous among skins 1 .. skinCount - 1 (skin 0 is the default): never the
    // previous one while there are two or more; the only one when there is one; 0 (the default) without any.
    static int DrawSkinIndex(int skinCount, int previous);

    template <class V>
    void VisitFields(V& v) {
        v("NormalGuestType", NormalGuestType);
        v("SkeletonAnimation", SkeletonAnimation);
        v("BagPoint", BagPoint);
        v("PackBagPrefabPath", PackBagPrefabPath);
        v("WalkSpeed", WalkSpeed);
        v("EnterRightPosX", EnterRightPosX);
        v("EnterLeftPosX", EnterLeftPosX);
        v("StandardScale", StandardScale);
        v("PerPosYScaleChange", PerPosYScaleChange);
    }

    static void Bind(engine::lua::ClassBuilder<NormalGuest>& c);

private:
    void DrawSkin();
    void Face();
    void Play(const char* animation, bool loop);
    float DurationOf(const char* animation) const;
    engine::Routine WalkIn();
    engine::Routine WalkOut();
    void Arrive();
    void Buy();
    void NoSale();
    void LookAround();
    void ReceiveBag();
    void StartWalkOut();
    // A timed sequence that ends with this customer's object.
    std::shared_ptr<engine::Sequence> NewSequence();
    void LeaveAfter(const char* first);
    // Plays the animation once and waits its length.
    void AppendPlayOnce(engine::Sequence& sequence, const char* animation);
};
