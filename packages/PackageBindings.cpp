#include "packages/PackageBindings.h"

#include "engine/lua/ClassList.h"
#include "packages/catalogue/LocalGameStateClasses.h"
#include "packages/catalogue/SummaryModelClasses.h"
#include "packages/download/DownloadClasses.h"
#include "packages/dynamic/DynamicClasses.h"
#include "packages/download/WebRequestDownloadTest.h"
#include "packages/loading/ILoadPattern.h"
#include "packages/loading/LoadPatterns.h"
#include "packages/loading/ResourcesManager.h"
#include "packages/loading/RoutineExecutor.h"
#include "packages/loading/SceneResourcesManager.h"
#include "packages/manager/BundleManager.h"
#include "packages/manager/SubGameBundleManager.h"

void AddPackageClasses(engine::lua::ClassList& classes) {
    classes.Add<BundleManager>("BundleManager").Add<SubGameBundleManager>("SubGameBundleManager");
    AddDownloadClasses(classes);
    classes.Add<ILoadPattern>("ILoadPattern")
        .Add<BundleLoadPattern>("BundleLoadPattern")
        .Add<OriginalResourcesLoadPattern>("OriginalResourcesLoadPattern")
        .Add<StreamingResourcesLoadPattern>("StreamingResourcesLoadPattern")
        .Add<DefaultLoadPattern>("DefaultLoadPattern")
        .Enum("LoadPatternEnum", {engine::lua::EnumMember("Bundle", LoadPatternEnum::Bundle),
                                  engine::lua::EnumMember("Original", LoadPatternEnum::Original),
                                  engine::lua::EnumMember("Streaming", LoadPatternEnum::Streaming),
                                  engine::lua::EnumMember("All", LoadPatternEnum::All)});
    classes.Add<ResourcesManager>("ResourcesManager")
        .Add<SceneResourcesManager>("SceneResourcesManager")
        .Add<RoutineExecutor>("RoutineExecutor");
    AddSummaryModelClasses(classes);
    // The local game state and the games' pictures.
    AddLocalGameStateClasses(classes);
    // Run-time pictures and the texture cache.
    AddDynamicClasses(classes);
}

// The managers are created by their first use, never by name from a template or a scene; the routine
// executor and the developer download component are placed by name.
void RegisterPackageTypes() {
    static const bool registered = [] {
        RoutineExecutor::RegisterType();
        WebRequestDownloadTest::RegisterType();
        RegisterDynamicTypes();
        return true;
    }();
    (void)registered;
}
