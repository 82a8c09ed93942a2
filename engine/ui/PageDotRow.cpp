/*
 * Builds or refreshes a row of dots in place, so it can run again after each layout pass. The
 * caller owns both lists: one holds the dots by index, the other remembers which dots already got
 * their tap handler.
 */
#include "engine/ui/PageDotRow.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float PageDotRow::DotX(int index, int count, float step) {
    // With 4 dots and a step of 20 the middle index is 1.5, so the dots stand at -30, -10, 10 and
    // 30.
    return step * (static_cast<float>(index) - static_cast<float>(count - 1) / 2);
}

void PageDotRow::Build(Component& row, int count, const Look& look, std::vector<Ref<Image>>& dots,
                       std::vector<Ref<Image>>& wired, const std::function<void(Image&)>& wire) {
    // Dots past `count` are not touched, so a shrinking row leaves the surplus to the caller.
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        Image* item = at < dots.size() ? dots[at].Get() : nullptr;
        const bool made = !item;
        if (made) {
            SceneObject* o = SceneObject::Create("PageItem");
            o->AddComponent<RectTransform>();
            item = o->AddComponent<Image>();
        }
        const bool isWired = std::any_of(wired.begin(), wired.end(), [item](const Ref<Image>& w) { return w == item; });
        if (wire && !isWired) {
            wire(*item);
            wired.emplace_back(item);
        }
        item->SetSprite(i == look.selectedIndex ? look.selected : look.normal);
        if (look.material) item->SetMaterial(look.material);
        auto* rect = item->GetComponent<RectTransform>();
        rect->SetSizeDelta(look.size);
        // Parenting comes before the scale and position, because it may change the local values
        // when the world position is kept.
        item->gameObject()->SetParent(row.gameObject(), look.keepWorldPosition);
        item->gameObject()->name = "PageItem";
        item->transform()->SetLocalScale(Vector3::one);
        rect->SetAnchoredPosition(Vector2(DotX(i, count, look.step), 0));
        if (made) {
            // A slot that exists here held a dot whose object is gone. Otherwise the list is
            // exactly `at` long, so appending keeps index and dot in step.
            if (at < dots.size())
                dots[at] = Ref<Image>(item);
            else
                dots.emplace_back(item);
        }
    }
}

} // namespace engine
