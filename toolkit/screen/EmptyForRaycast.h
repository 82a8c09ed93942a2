#pragma once
// A UI graphic that draws nothing and only catches pointer hits.
#include "engine/lua/BindFwd.h"
#include "engine/ui/MaskableGraphic.h"

class EmptyForRaycast : public engine::MaskableGraphic {
public:
    static void Bind(engine::lua::ClassBuilder<EmptyForRaycast>& c);

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;
};
