/*
 * Makes the core services known in two separate ways: AddCoreClasses fills a list of classes for
 * scripts, and RegisterCoreTypes enters component types in the registry by name. ZNApplication
 * goes through both.
 */
#include "core/CoreBindings.h"

#include "core/bridge/BridgeBindings.h"
#include "core/bridge/ZNApplication.h"
#include "core/config/SettingReader.h"
#include "core/services/BetterList.h"
#include "core/services/EventTriggerListener.h"
#include "core/services/Extensions.h"
#include "core/services/FrameActionScheduler.h"
#include "engine/lua/ClassList.h"
#include "engine/scene/ComponentRegistry.h"

void AddCoreClasses(engine::lua::ClassList& classes) {
    AddBridgeClasses(classes);
    classes.Add<SettingReader>("SettingReader");
    classes.Add<FrameActionScheduler>("FrameActionScheduler");
    classes.Add<BetterList<std::string>>(""); // scripts receive file lists, they do not make them
    classes.Add<Extensions>("Extensions");
    classes.Add<TAVRO::MODULE::EventTriggerListener>("TAVRO.MODULE.EventTriggerListener");
}

void RegisterCoreTypes() {
    // The static's initialiser runs on the first call only, even with several threads calling;
    // later calls find it set and register nothing.
    static const bool registered = [] {
        TAVRO::MODULE::EventTriggerListener::RegisterType();
        // The app root of the launch scene.
        engine::ComponentRegistry::Register<ZNApplication>("ZNApplication");
        return true;
    }();
    (void)registered;
}
