/*
 * Routes the core's content loads to ResourcesManager, swapping the arguments: LoadGeneric takes
 * kind before path.
 */
#include "packages/PackageHooks.h"

#include "core/services/ContentLoaderHooks.h"
#include "packages/loading/ResourcesManager.h"

void InstallPackageHooks() {
    ContentLoaderHooks::load = [](const std::string& path, const std::string& kind) {
        return ResourcesManager::LoadGeneric(kind, path, false);
    };
}
