#include "packages/PackageBindings.h"

#include "engine/lua/ClassList.h"
#include "packages/manager/BundleManager.h"
#include "packages/download/DownloadClasses.h"
#include "packages/download/WebRequestDownloadTest.h"
#include "packages/manager/SubGameBundleManager.h"

void AddPackageClasses(engine::lua::ClassList& classes) {
    classes.Add<BundleManager>("BundleManager").Add<SubGameBundleManager>("SubGameBundleManager");
    AddDownloadClasses(classes);
}

// The managers are created by their first use, never by name from a template or a scene; the developer
// download component is placed in scenes by name.
void RegisterPackageTypes() {
    static const bool registered = [] {
        WebRequestDownloadTest::RegisterType();
        return true;
    }();
    (void)registered;
}
