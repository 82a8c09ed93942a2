/*
 * Applying is kept apart from collecting: a new layer name, or autoSet at start, runs both steps,
 * while a new order only writes to the list as it stands.
 */
#include "shell/widgets/SortLayerHelperScript.h"

#include "engine/scene/SceneObject.h"

namespace TAVRO::MODULE {

void SortLayerHelperScript::AutoGetContent() {
    renderers.clear();
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>(false))
        renderers.emplace_back(r);
}

void SortLayerHelperScript::ResetValue() {
    for (auto& renderer : renderers) {
        // An empty reference in the list is passed over, and the rest still get their values.
        if (!renderer) continue;
        renderer->SetSortingLayerName(layerName);
        renderer->sortingOrder = layerValue;
    }
}

void SortLayerHelperScript::SetLayerName(const std::string& value) {
    layerName = value;
    AutoGetContent();
    ResetValue();
}

void SortLayerHelperScript::SetLayerValue(int value) {
    layerValue = value;
    ResetValue();
}

void SortLayerHelperScript::AutoSet() {
    if (!autoSet) return;
    AutoGetContent();
    ResetValue();
}

void SortLayerHelperScript::Awake() { AutoSet(); }
// Repeats the pass of Awake, so renderers added below the object in between are covered too.
void SortLayerHelperScript::Start() { AutoSet(); }

} // namespace TAVRO::MODULE
