#pragma once
// The daily bonus's pointing finger: blinks at a target, shown 1.666 s and hidden 3 s, for as long as its
// object runs. A new target or HideFinger changes what the next cycle shows; HideFinger also hides it at once.
#include <functional>

#include "engine/math/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonGraphic.h"

namespace TAVRO::MODULE::DailyBonus {

class FingerHintScript : public engine::Component {
public:
    static constexpr float SHOWTIME = 1.666f;
    static constexpr float HIDETIME = 3.0f;

    engine::Ref<engine::skeleton::SkeletonGraphic> graphic;
    bool isShowFinger = false;
    // Told each cycle whether the finger shows; may be empty.
    std::function<void(bool)> onFingerHint;
    // Asked each cycle whether the finger may show; empty means yes.
    std::function<bool()> checkShouldShow;

    void SetFingerClickTarget(engine::Transform* target, const engine::Vector3& offset,
                              std::function<void(bool)> hint, std::function<bool()> shouldShow);
    void HideFinger();
    // The blinking loop; with a target, it points there first.
    engine::Routine ShowFingerHint(engine::Ref<engine::Transform> target = {});

    void Start() override;

    template <class V>
    void VisitFields(V& v) {
        v("graphic", graphic);
    }

    static void RegisterType();
};

} // namespace TAVRO::MODULE::DailyBonus
