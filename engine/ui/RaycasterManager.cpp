#include "engine/ui/RaycasterManager.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"
#include "engine/ui/BaseRaycaster.h"

namespace engine {

RaycasterManager* RaycasterManager::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->Service<RaycasterManager>() : nullptr;
}

void RaycasterManager::Add(BaseRaycaster* raycaster) {
    Remove(raycaster);
    m_raycasters.emplace_back(raycaster);
}

void RaycasterManager::Remove(BaseRaycaster* raycaster) {
    std::erase_if(m_raycasters, [raycaster](const Ref<BaseRaycaster>& r) { return !r || r.Get() == raycaster; });
}

std::vector<BaseRaycaster*> RaycasterManager::raycasters() const {
    std::vector<BaseRaycaster*> out;
    for (auto& r : m_raycasters)
        if (BaseRaycaster* p = r.Get()) out.push_back(p);
    return out;
}

} // namespace engine
