#include "core/CoreBindings.h"

#include "core/config/SettingReader.h"
#include "core/services/FrameActionScheduler.h"
#include "engine/lua/ClassList.h"

void AddCoreClasses(engine::lua::ClassList& classes) {
    classes.Add<SettingReader>("SettingReader");
    classes.Add<FrameActionScheduler>("FrameActionScheduler");
}
