#pragma once
// A centred row of page dots: children of the row's object named "PageItem", each an image of one size, the
// chosen page's dot showing the selected sprite and the others the normal one. The indicator that owns the
// row keeps the dots and says how they look and what a tap on one does.
#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

namespace engine {

struct PageDotRow {
    struct Look {
        std::shared_ptr<Sprite> normal;
        std::shared_ptr<Sprite> selected;
        std::shared_ptr<Material> material; // none: each dot keeps its own
        Vector2 size;
        float step = 0; // from one dot's centre to the next
        int selectedIndex = 0;
        bool keepWorldPosition = false; // when a new dot is put into the row
    };

    // Lays out `count` dots, reusing those in `dots` and making the missing ones (a dot whose object is gone is
    // made anew in its place). `wire` is called once for each dot not yet in `wired`, which then holds it; an
    // empty `wire` leaves the dots without taps. The row is laid out again after every layout pass, so a dot
    // must never be wired twice.
    static void Build(Component& row, int count, const Look& look, std::vector<Ref<Image>>& dots,
                      std::vector<Ref<Image>>& wired, const std::function<void(Image&)>& wire);
    // The x of dot `index` of `count`, the row centred on 0.
    static float DotX(int index, int count, float step);
};

} // namespace engine
