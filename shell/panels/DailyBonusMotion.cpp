/*
 * Small helpers for the panel's pictures: an endless pulse, an aspect-fitted size and an alpha
 * change, each tolerating a null target.
 */
#include "shell/panels/DailyBonusMotion.h"

#include "core/services/Extensions.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"

namespace TAVRO::MODULE::DailyBonus {

// Each leg lasts one second, so a full breath takes two. The tween is not returned, so callers get
// no handle to stop it.
void DailyBonusMotion::Breathe(engine::Transform* target) {
    if (!target) return;
    engine::Tweens::DoScale(target, BREATHE_SCALE, BREATHE_SECONDS)
        ->SetEase(engine::Ease::InOutSine)
        ->SetLoops(-1, engine::LoopType::Yoyo);
}

engine::Vector2 DailyBonusMotion::FittedSize(const engine::RawImage* picture, const engine::Vector2& box, float scale) {
    if (!picture || !picture->texture()) return engine::Vector2(0, 0);
    const engine::Rect fit = Extensions::BestFit(picture->texture().get(), box.x, box.y, scale, false);
    return engine::Vector2(fit.width, fit.height);
}

// The colour is copied and written back whole, which keeps red, green and blue.
void DailyBonusMotion::SetAlpha(engine::Graphic* graphic, float alpha) {
    if (!graphic) return;
    engine::Color c = graphic->color();
    c.a = alpha;
    graphic->SetColor(c);
}

} // namespace TAVRO::MODULE::DailyBonus
