// The sub-game host reads its scripts out of a launched sub-game package, and a main-app module by its asset
// path out of the main-app package, through the asset front-end's bundle loads.
#include <gtest/gtest.h>

#include "core/CoreBindings.h"
#include "engine/lua/ClassList.h"
#include "engine/serial/Template.h"
#include "engine/setup/EngineClasses.h"
#include "packages/PackageBindings.h"
#include "packages/PackageHooks.h"
#include "packages/loading/ResourcesManager.h"
#include "packages/manager/BundleManager.h"
#include "packages/manager/SubGameBundleManager.h"
#include "startup/StartupBindings.h"
#include "startup/lua/LuaClassHook.h"
#include "startup/lua/LuaManager.h"
#include "tests/packages/PackageTestFolders.h"

namespace {

using package_test::BundleSpec;

// Uses no shared fixture, because here loads must go through real bundles. The packages are built
// first, then types, hooks and the load pattern are set up, then both packages launch, and only
// then is the host created.
TEST(PackagedScriptsTest, TheSubGameHostRunsItsPackageAndRequiresAMainAppModule) {
    package_test::PackageTestFolders folders;
    test_support::LogCapture log;
    // The module is stored under the asset path that the require call at the end uses, with
    // ".lua.txt" added.
    ASSERT_TRUE(folders
                    .Build("mainapp", 1,
                           {BundleSpec{"mainapp/common", {"Assets/MainApp/GameCommonLuaScripts/GlobalCommonRequire.lua.txt"},
                                       "return 'from the main-app package'"}})
                    .ok);
    // Each script leaves its own mark: CommonMain sets FromPackage when it runs, and Started
    // appears only if GameMain was loaded and its Start called.
    ASSERT_TRUE(folders
                    .Build("game", 1,
                           {BundleSpec{"game/common", {"Assets/Game/Game/LuaScripts/CommonMain.lua.txt"}, "FromPackage = true"},
                            BundleSpec{"game/main", {"Assets/Game/Game/LuaScripts/GameMain.lua.txt"},
                                       "GameMain = {Start = function() Started = true end}"}})
                    .ok);
    RegisterCoreTypes();
    RegisterPackageTypes();
    InstallPackageHooks();
    RegisterStartupTypes();
    LuaClassHook::SetClassList([](engine::lua::ClassList& classes) {
        engine::AddEngineClasses(classes);
        AddCoreClasses(classes);
        AddPackageClasses(classes);
        AddStartupClasses(classes);
    });
    // The starter template is registered from text and must be in place before the host is
    // created, or the interpreter would have no class bindings.
    engine::Resources::Register("LuaEnvStarter",
                                engine::Template::Parse(R"({"name": "LuaEnvStarter", "components": [{"type": "LuaEnvStarter"}]})",
                                                        "LuaEnvStarter"));
    ResourcesManager::SetLoadPattern(std::make_shared<BundleLoadPattern>());
    ASSERT_TRUE(BundleManager::Instance());
    ASSERT_TRUE(SubGameBundleManager::Relaunch("game"));
    // Launching takes frames, so both managers are polled between steps. The limit of 600 frames,
    // 10 s of game time, turns a stuck launch into a failed assertion instead of an endless loop.
    for (int i = 0; i < 600 && !(BundleManager::WaitForLaunch() && SubGameBundleManager::WaitForLaunch()); ++i)
        folders.Runtime().Step(1.0f / 60);
    ASSERT_TRUE(SubGameBundleManager::IsReady());
    // The package is called "game" but its scripts lie under Assets/Game/Game/, so the folder name
    // has the capital letter.
    ResourcesManager::SetGameFolderName("Game");

    auto lua = LuaManager::Instance()->GetLuaEnv();
    ASSERT_TRUE(lua);
    EXPECT_EQ(lua->GetGlobal<bool>("FromPackage"), true);
    EXPECT_EQ(lua->GetGlobal<bool>("Started"), true);
    engine::LuaCallResult r = lua->DoString("return require('Assets/MainApp/GameCommonLuaScripts/GlobalCommonRequire')");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.Get<std::string>(), std::optional<std::string>("from the main-app package"));
    EXPECT_FALSE(log.HasError("Load lua script error")) << log.Errors().front();
}

} // namespace
