#pragma once
// Shows a grid script's cells while the object is selected in the development editor: the object's 2D
// collider and its script component running "Map". Headless there is no editor view; `Cells` answers the
// outlines that would be drawn (value 0 in yellow first, then value 1 in red).
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider2D;
}
class LuaBehaviour;

class MapDebugDraw : public engine::Component {
public:
    struct Cell {
        engine::Rect rect; // lower-left corner and size, in world units
        engine::Color color;
    };

    engine::Ref<engine::Collider2D> m_MapCollider;
    engine::Ref<LuaBehaviour> m_MapLuaBehaviour;

    void Awake() override;
    std::vector<Cell> Cells() const;

    static void RegisterType();
};
