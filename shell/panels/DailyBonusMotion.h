#pragma once
// Motions the daily bonus repeats on its pictures and graphics.
#include "engine/math/Vector2.h"

namespace engine {
class Graphic;
class RawImage;
class Transform;
} // namespace engine

namespace TAVRO::MODULE::DailyBonus {

struct DailyBonusMotion {
    static constexpr float BREATHE_SCALE = 0.93f;
    static constexpr float BREATHE_SECONDS = 1.0f;

    // Scale to 0.93 and back every second, endlessly.
    static void Breathe(engine::Transform* target);
    // The picture's size fitted into the box with the scale, aspect kept; zero without a picture.
    static engine::Vector2 FittedSize(const engine::RawImage* picture, const engine::Vector2& box, float scale);
    // The graphic's colour with another alpha.
    static void SetAlpha(engine::Graphic* graphic, float alpha);
};

} // namespace TAVRO::MODULE::DailyBonus
