#pragma once
// A component that changes the mesh of the graphic on its object; enabling, disabling or changing it
// rebuilds that mesh.
#include "engine/ui/IMeshModifier.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic;

class BaseMeshEffect : public UIBehaviour, public IMeshModifier {
public:
    Graphic* graphic() const;

    void OnEnable() override { Refresh(); }
    void OnDisable() override { Refresh(); }

protected:
    void Refresh();
};

} // namespace engine
