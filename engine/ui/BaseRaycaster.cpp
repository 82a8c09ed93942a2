/*
 * Adds the raycaster to the current RaycasterManager on enable and removes it on disable, doing
 * nothing when no manager is found.
 */
#include "engine/ui/BaseRaycaster.h"

#include "engine/runtime/Runtime.h"
#include "engine/ui/RaycasterManager.h"

namespace engine {

void BaseRaycaster::OnEnable() {
    if (RaycasterManager* m = RaycasterManager::Current()) m->Add(this);
}

void BaseRaycaster::OnDisable() {
    if (Runtime* rt = Runtime::Current())
        if (auto* m = rt->FindService<RaycasterManager>()) m->Remove(this);
}

} // namespace engine
