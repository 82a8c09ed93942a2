/*
 * Clears the mesh each time it is asked to fill it, so there is never geometry to draw; the script
 * constructor adds the RectTransform before the graphic itself.
 */
#include "toolkit/screen/EmptyForRaycast.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"

void EmptyForRaycast::OnPopulateMesh(engine::VertexHelper& vh) { vh.Clear(); }

void EmptyForRaycast::Bind(engine::lua::ClassBuilder<EmptyForRaycast>& c) {
    c.Base<engine::MaskableGraphic>();
    c.Constructor([] {
        engine::SceneObject* go = engine::SceneObject::Create("EmptyForRaycast");
        go->AddComponent<engine::RectTransform>();
        return go->AddComponent<EmptyForRaycast>();
    });
}
