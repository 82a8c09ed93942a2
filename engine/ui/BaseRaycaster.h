#pragma once
// Something the event system asks which objects lie under a pointer: the canvases' graphics, and later the
// physics colliders seen by a camera. A raycaster component registers itself while it is enabled.
#include <climits>
#include <vector>

#include "engine/ui/EventData.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class BaseRaycaster : public UIBehaviour {
public:
    // Appends the hits under eventData.position.
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;
    // The camera whose view the raycaster tests; none for an overlay canvas.
    virtual Component* eventCamera() const = 0;
    // Raycasters with a higher priority come first (an overlay canvas above every camera).
    virtual int sortOrderPriority() const { return INT_MIN; }
    virtual int renderOrderPriority() const { return INT_MIN; }

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
