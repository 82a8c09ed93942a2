#pragma once
// Gives every renderer under an object one sorting layer and one sorting order: collected by code (autoSet,
// or a new layer name) or set in the template. A new order applies only to the renderers already collected.
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace TAVRO::MODULE {

class SortLayerHelperScript : public engine::Component {
public:
    std::vector<engine::Ref<engine::Renderer>> renderers;
    bool autoSet = false;

    // Every active renderer on the object and below it.
    void AutoGetContent();
    // Each collected renderer gets the layer and the order.
    void ResetValue();

    const std::string& LayerName() const { return layerName; }
    // Stores the name, collects the renderers again and applies.
    void SetLayerName(const std::string& value);
    int LayerValue() const { return layerValue; }
    // Stores the order and applies it to the renderers already collected.
    void SetLayerValue(int value);

    void Awake() override;
    void Start() override;

    template <class V>
    void VisitFields(V& v) {
        v("renderers", renderers);
        v("autoSet", autoSet);
        v("layerName", layerName);
        v("layerValue", layerValue);
    }

private:
    void AutoSet();

    std::string layerName;
    int layerValue = 0;
};

} // namespace TAVRO::MODULE
