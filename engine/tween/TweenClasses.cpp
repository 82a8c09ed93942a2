/*
 * Registers tweening with the script side in one chain: the tween classes themselves, then
 * shortcut methods added to the transform, graphic and canvas group classes, then the enums those
 * methods take. The Extend calls add to classes by way of the Tweens binders, so the shortcuts
 * have a single definition.
 */
#include "engine/tween/TweenClasses.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/lua/ClassList.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenTypes.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void AddTweenClasses(lua::ClassList& classes) {
    classes.Add<Tween>("Tween")
        .Add<Sequence>("Sequence")
        .Add<Tweens>("Tweens")
        .Extend<Transform>(&Tweens::BindTransformShortcuts)
        .Extend<RectTransform>(&Tweens::BindRectTransformShortcuts)
        .Extend<Graphic>(&Tweens::BindGraphicShortcuts)
        .Extend<CanvasGroup>(&Tweens::BindCanvasGroupShortcuts);

    std::vector<std::pair<std::string, long long>> eases;
    // Both ends are included, so Unset must stay the lowest ease and Custom the highest, with no
    // gaps between them. An ease numbered outside that range would not reach scripts.
    for (int e = static_cast<int>(Ease::Unset); e <= static_cast<int>(Ease::Custom); ++e)
        eases.push_back({EaseFunction::Name(static_cast<Ease>(e)), e});
    classes.Enum("Ease", std::move(eases))
        .Enum("LoopType", {{"Restart", static_cast<long long>(LoopType::Restart)},
                           {"Yoyo", static_cast<long long>(LoopType::Yoyo)},
                           {"Incremental", static_cast<long long>(LoopType::Incremental)}})
        .Enum("RotateMode", {{"Fast", static_cast<long long>(RotateMode::Fast)},
                             {"FastBeyond360", static_cast<long long>(RotateMode::FastBeyond360)}});
}

} // namespace engine
