#pragma once
// The raycasters of one runtime, in the order they were enabled; the event system asks each of them.
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

class BaseRaycaster;

class RaycasterManager {
public:
    static RaycasterManager* Current();
    void Add(BaseRaycaster* raycaster);
    void Remove(BaseRaycaster* raycaster);
    std::vector<BaseRaycaster*> raycasters() const;

private:
    std::vector<Ref<BaseRaycaster>> m_raycasters;
};

} // namespace engine
