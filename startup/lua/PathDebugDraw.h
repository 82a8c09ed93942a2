#pragma once
// Shows a path script's route while the object is selected in the development editor: the object's script
// component running "FindPath". Headless there is no editor view; `Segments` answers the green lines that
// would be drawn between consecutive points of its "m_Path".
#include <utility>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class LuaBehaviour;

class PathDebugDraw : public engine::Component {
public:
    engine::Ref<LuaBehaviour> m_FindPathLuaBehaviour;

    void Awake() override;
    std::vector<std::pair<engine::Vector2, engine::Vector2>> Segments() const;

    static void RegisterType();
};
