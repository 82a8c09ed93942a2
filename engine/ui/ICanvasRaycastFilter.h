#pragma once
// A component that can veto a pointer hit on its object's graphics and those below it.
#include "engine/math/Vector2.h"

namespace engine {

class Component;

class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(const Vector2& screenPoint, const Component* eventCamera) const = 0;
};

} // namespace engine
