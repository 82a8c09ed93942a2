#pragma once
// A runtime whose built-in resources are tests/fixtures/luahost (the "LuaEnvStarter" template, framework
// scripts under LuaScripts/, main-app and sub-game scripts under their project paths), loads served from
// there, and every layer's classes handed to the hosts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/CoreBindings.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/Runtime.h"
#include "engine/setup/EngineClasses.h"
#include "engine/setup/EngineSetup.h"
#include "packages/PackageBindings.h"
#include "packages/loading/ResourcesManager.h"
#include "startup/StartupBindings.h"
#include "startup/lua/LuaClassHook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

class LuaHostFixture : public ::testing::Test {
protected:
    LuaHostFixture() {
        engine::EngineSetupOptions setup;
        setup.resourcesFolder = test_support::FixturePath("luahost", "");
        setup.openPreferences = false;
        engine::InstallEngine(rt, setup);
        RegisterCoreTypes();
        RegisterPackageTypes();
        RegisterStartupTypes();
        LuaClassHook::SetClassList([](engine::lua::ClassList& classes) {
            engine::AddEngineClasses(classes);
            AddCoreClasses(classes);
            AddPackageClasses(classes);
            AddStartupClasses(classes);
        });
        ResourcesManager::SetLoadPattern(std::make_shared<OriginalResourcesLoadPattern>());
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(1.0f / 60);
    }
    // A value of the interpreter's globals, read with a Lua expression.
    template <class T>
    static std::optional<T> Eval(const std::shared_ptr<engine::LuaState>& lua, const std::string& expression) {
        if (!lua) return std::nullopt;
        engine::LuaCallResult r = lua->DoString("return " + expression);
        EXPECT_TRUE(r.ok) << r.error;
        return r.Get<T>();
    }

    test_support::LogCapture log;
    engine::Runtime rt;
};
