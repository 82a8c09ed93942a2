/*
 * Blinks a finger from one endless routine begun in Start; the other methods just change the state
 * it reads at the top of each cycle.
 */
#include "shell/panels/FingerHintScript.h"

#include "engine/scene/ComponentRegistry.h"

namespace TAVRO::MODULE::DailyBonus {

// Both callbacks are replaced, so passing null drops the previous ones. A null target leaves the
// finger where it is but still turns it on.
void FingerHintScript::SetFingerClickTarget(engine::Transform* target, const engine::Vector3& offset,
                                            std::function<void(bool)> hint, std::function<bool()> shouldShow) {
    isShowFinger = true;
    if (target) transform()->SetPosition(target->position() + offset);
    onFingerHint = std::move(hint);
    checkShouldShow = std::move(shouldShow);
}

void FingerHintScript::HideFinger() {
    isShowFinger = false;
    if (graphic) graphic->SetEnabled(false);
}

engine::Routine FingerHintScript::ShowFingerHint(engine::Ref<engine::Transform> target) {
    if (engine::Transform* t = target.Get()) SetFingerClickTarget(t, engine::Vector3(0, 0, 0), nullptr, nullptr);
    for (;;) {
        // Evaluated once per cycle, so a new target can wait up to 1.666 + 3 = 4.666 seconds
        // before it shows.
        const bool visible = isShowFinger && (!checkShouldShow || checkShouldShow());
        if (graphic) graphic->SetEnabled(visible);
        if (onFingerHint) onFingerHint(visible);
        co_await engine::WaitForSeconds{SHOWTIME};
        if (graphic) graphic->SetEnabled(false);
        co_await engine::WaitForSeconds{HIDETIME};
    }
}

void FingerHintScript::Start() { StartRoutine(ShowFingerHint()); }

void FingerHintScript::RegisterType() {
    engine::ComponentRegistry::Register<FingerHintScript>("FingerHintScript");
}

} // namespace TAVRO::MODULE::DailyBonus
